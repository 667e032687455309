// sampleapp's help: the help table that maps its frames, dialog, menu items and controls to the
// panels of sampleapp.ipf, and the Help menu's commands.
#include <cstdio>

#include "sampleapp.h"

namespace sampleapp {
namespace {

// Panels of sampleapp.ipf.
constexpr USHORT kMainPanel = 100, kOpenPanel = 110, kExitPanel = 111, kAboutPanel = 112,
                 kHelpMenuPanel = 113, kControlsPanel = 200, kHandleFieldPanel = 201,
                 kPlainButtonPanel = 202, kListPanel = 203, kMlePanel = 204, kLongTitlePanel = 300,
                 kOwnerChainPanel = 310, kKeysPanel = 900;
// These must equal the literal ids of the list box and the multi-line entry field in the dialog
// template of sample_dialog.cpp; nothing checks that they agree.
constexpr USHORT kListId = 130, kMleId = 131;

// Entries of two: the menu item or control, its panel.
// clang-format off
HELPSUBTABLE gMainSubtable[] = {
    2,
    kCmdOpen, kOpenPanel,
    kCmdExit, kExitPanel,
    kCmdAbout, kAboutPanel,
    kCmdHelpIndex, kHelpMenuPanel,
    kCmdGeneralHelp, kHelpMenuPanel,
    kCmdUsingHelp, kHelpMenuPanel,
    kCmdKeysHelp, kHelpMenuPanel,
    0};
// The leading 2 is the number of USHORTs in an entry, and the 0 at the end stops the search, so
// new pairs go before it.
HELPSUBTABLE gDialogSubtable[] = {
    2,
    kHandleFieldId, kHandleFieldPanel,
    kPlainButtonId, kPlainButtonPanel,
    kListId, kListPanel,
    kMleId, kMlePanel,
    0};
// clang-format on
HELPTABLE gTable[] = {{kMainFrameId, gMainSubtable, kMainPanel},
                      {kDialogId, gDialogSubtable, kControlsPanel},
                      {kLongTitleId, nullptr, kLongTitlePanel},
                      {kFirstOwnerId, nullptr, kOwnerChainPanel},
                      {kFirstOwnerId + 1, nullptr, kOwnerChainPanel},
                      {kFirstOwnerId + 2, nullptr, kOwnerChainPanel},
                      {0, nullptr, 0}};

}  // namespace

// On success the caller owns the instance and must destroy it. Associating it with the main frame
// is enough for the other frames and the dialog, since the help manager follows the owner chain to
// find it.
HWND CreateHelp(HAB hab, HWND mainFrame) {
  HELPINIT init{};
  init.cb = sizeof init;
  init.phtHelpTable = gTable;
  init.pszHelpWindowTitle = const_cast<PSZ>(kHelpTitle);
  init.fShowPanelId = CMIC_HIDE_PANEL_ID;
  init.pszHelpLibraryName = const_cast<PSZ>(kHelpLibrary);
  HWND instance = WinCreateHelpInstance(hab, &init);
  // An instance handle alone does not prove success: the help manager reports problems in
  // ulReturnCode too, so both are tested before the association.
  if (instance && init.ulReturnCode == 0 && WinAssociateHelpInstance(instance, mainFrame))
    return instance;
  std::fprintf(stderr, "sampleapp: no help: %s cannot be used (help manager error 0x%lx)\n",
               kHelpLibrary, static_cast<unsigned long>(init.ulReturnCode));
  // An instance that failed a later test is released here, because the caller sees only NULLHANDLE
  // and could not do it.
  if (instance) WinDestroyHelpInstance(instance);
  return NULLHANDLE;
}

// ClientProc passes on every command it does not handle itself, so an id without a case here is
// simply ignored. Without a help instance, the Help items do nothing.
void HelpCommand(HWND client, USHORT command) {
  HWND instance = WinQueryHelpInstance(client);
  if (!instance) return;
  switch (command) {
    case kCmdHelpIndex:
      WinSendMsg(instance, HM_HELP_INDEX, nullptr, nullptr);
      break;
    case kCmdGeneralHelp:
      WinSendMsg(instance, HM_EXT_HELP, nullptr, nullptr);
      break;
    case kCmdUsingHelp:
      // With a null first parameter this message shows the help manager's own panel on using help.
      WinSendMsg(instance, HM_DISPLAY_HELP, nullptr, nullptr);
      break;
    case kCmdKeysHelp:
      // The help manager answers this by sending HM_QUERY_KEYS_HELP, and ClientProc replies with
      // the panel from KeysHelpPanel.
      WinSendMsg(instance, HM_KEYS_HELP, nullptr, nullptr);
      break;
  }
}

USHORT KeysHelpPanel() {
  return kKeysPanel;
}

}  // namespace sampleapp
