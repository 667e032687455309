/*
 * Lays out the standard file dialog as a frame item followed by its controls, in dialog units with
 * y counted up from the bottom edge. The flags choose the label texts, the style of the files list
 * and the optional buttons. The items hold raw pointers into the FileDialogTemplate that is
 * returned, so it must stay alive while the template is in use.
 */
#include "dialogs/filedlg_template.h"

namespace pm::dialogs {
namespace {

constexpr ULONG kFrameStyle = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG kLabel = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC;
// A combination box's rectangle holds its dropped list too; the list hangs over the labels and
// lists below it, which is why the boxes come before them (above them) in the template.
constexpr ULONG kDropDown = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP | LS_NOADJUSTPOS | LS_HORZSCROLL;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Dialog units.
constexpr LONG kWidth = 296;
constexpr LONG kHeight = 200;
constexpr LONG kMargin = 6;
constexpr LONG kRightColumn = 174;
// 174 - 12 - 2 = 160, so the left column runs from 6 to 166 and leaves a gap of 8 before the right
// one.
constexpr LONG kLeftWidth = kRightColumn - 2 * kMargin - 2;
// 296 - 174 - 6 = 116, which ends the right column at 290, one margin short of the edge.
constexpr LONG kRightWidth = kWidth - kRightColumn - kMargin;
constexpr LONG kButtonWidth = 50;
constexpr LONG kButtonGap = 4;

// Makes a control without children or frame flags. The texts and ctlData are kept as pointers, not
// copied, and must outlive the item.
EMUDLGITEM Item(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id,
                const VOID* ctlData = nullptr) {
  return EMUDLGITEM{cls, text, style, x, y, cx, cy, id, 0, 0, nullptr, ctlData};
}

}  // namespace

std::unique_ptr<FileDialogTemplate> StandardFileDialogTemplate(ULONG fl, const std::string& title,
                                                               const std::string& okText) {
  auto t = std::make_unique<FileDialogTemplate>();
  // The strings are set before any item takes their c_str(); changing them afterwards could leave
  // the items with stale pointers.
  t->title = title;
  t->okText = okText;
  // The limit of CCHMAXPATH - 1 characters leaves room for the terminator in a CCHMAXPATH buffer.
  t->nameData = ENTRYFDATA{sizeof(ENTRYFDATA), CCHMAXPATH - 1, 0, CCHMAXPATH - 1};
  bool saveAs = fl & FDS_SAVEAS_DIALOG;
  // In a Save As dialog the files list is disabled unless FDS_ENABLEFILELB is set, and multiple
  // selection is ignored there even when asked for.
  bool filesTakeInput = !saveAs || (fl & FDS_ENABLEFILELB);
  ULONG filesStyle = kList | ((fl & FDS_MULTIPLESEL) && !saveAs ? LS_MULTIPLESEL : 0) |
                     (filesTakeInput ? 0 : WS_DISABLED);

  std::vector<EMUDLGITEM>& items = t->items;
  items.push_back(EMUDLGITEM{WC_FRAME, t->title.c_str(), kFrameStyle, 0, 0, kWidth, kHeight,
                             DID_FILE_DIALOG, 0, kFrameFlags, nullptr, nullptr});
  items.push_back(Item(WC_STATIC, saveAs ? "Save as ~filename:" : "Open ~filename:", kLabel,
                       kMargin, 186, kWidth - 2 * kMargin, 8, DID_FILENAME_TXT));
  items.push_back(Item(WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL,
                       kMargin + 2, 173, kWidth - 2 * kMargin - 4, 9, DID_FILENAME_ED,
                       &t->nameData));
  items.push_back(Item(WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, kMargin, 160,
                       kWidth - 2 * kMargin, 8, kFolderTextId));
  items.push_back(Item(WC_STATIC, saveAs ? "Save file as ~type:" : "~Type of file:", kLabel,
                       kMargin, 148, kLeftWidth, 8, DID_FILTER_TXT));
  // From 76 up 70 units reaches 146, just under the label at 148.
  items.push_back(Item(WC_COMBOBOX, "", kDropDown, kMargin, 76, kLeftWidth, 70, DID_FILTER_CB));
  items.push_back(
      Item(WC_STATIC, "~Drive:", kLabel, kRightColumn, 148, kRightWidth, 8, DID_DRIVE_TXT));
  items.push_back(
      Item(WC_COMBOBOX, "", kDropDown, kRightColumn, 76, kRightWidth, 70, DID_DRIVE_CB));
  items.push_back(Item(WC_STATIC, "F~ile:", kLabel, kMargin, 122, kLeftWidth, 8, DID_FILES_TXT));
  items.push_back(Item(WC_LISTBOX, nullptr, filesStyle, kMargin, 24, kLeftWidth, 96, DID_FILES_LB));
  items.push_back(
      Item(WC_STATIC, "Dire~ctory:", kLabel, kRightColumn, 122, kRightWidth, 8, DID_DIRECTORY_TXT));
  items.push_back(
      Item(WC_LISTBOX, nullptr, kList, kRightColumn, 24, kRightWidth, 96, DID_DIRECTORY_LB));

  // The buttons start at 6, 60, 114 and 168, each 50 wide with a gap of 4. Without Apply, Help
  // moves up to 114.
  LONG x = kMargin;
  auto button = [&](PCSZ text, ULONG style, ULONG id) {
    items.push_back(Item(WC_BUTTON, text, kButton | style, x, 4, kButtonWidth, 14, id));
    x += kButtonWidth + kButtonGap;
  };
  button(t->okText.c_str(), BS_DEFAULT | WS_GROUP, DID_OK);
  button("Cancel", 0, DID_CANCEL);
  if (fl & FDS_APPLYBUTTON) button("~Apply", 0, DID_APPLY_PB);
  if (fl & FDS_HELPBUTTON) button("Help", BS_HELP | BS_NOPOINTERFOCUS, DID_HELP_PB);

  // The frame went in first with no children counted; its count is known only now that the
  // optional buttons are in.
  items.front().cChildren = ULONG(items.size() - 1);
  // The array's address is taken last because push_back may move the items.
  t->dlg = DLGTEMPLATE{DID_FILE_DIALOG, ULONG(items.size()), items.data()};
  return t;
}

}  // namespace pm::dialogs
