/*
 * Carries out the requests made to a help instance: Message decodes HM_ messages, and Request
 * handles help asked for from an application window. Both find a panel through the help table or
 * the libraries and end in Present or ShowList, which put it in the help window. Failures mostly
 * pass through Error, which tells the application with HM_ERROR and returns the same code. An
 * empty library set is reported with libraryError_, the code kept from loading.
 */
#include "help/instance.h"

#include <algorithm>
#include <cstdio>

#include "help/builtin_panels.h"
#include "help/library_search.h"
#include "help/registry.h"
#include "help/safe_copy.h"
#include "win/core.h"

namespace pm::help {
namespace {

constexpr size_t kMaxTitle = 256;
constexpr size_t kMaxNames = 4096;
// Bounds the walk up the owner chain, so that it ends even if the chain does not.
constexpr int kMaxChain = 256;

bool Alive(HWND hwnd) {
  return hwnd && WinIsWindow(0, hwnd);
}

// A string parameter of an HM_ message, which may come from another process.
bool StringParam(MPARAM mp, size_t max, std::string* out) {
  auto* p = static_cast<const char*>(PVOIDFROMMP(mp));
  // The pointer is checked before the copy, and the copy is limited to max, so callers work on
  // their own string.
  return win::ParamPointerUsable(p, 1) && SafeReadString(p, max, out);
}

}  // namespace

Instance::Instance(HWND self, InstanceSetup setup) : self_(self), setup_(std::move(setup)) {}

ULONG Instance::OpenLibraries() {
  // A blank list of names is not an error; the instance just has no libraries.
  if (setup_.libraryNames.find_first_not_of(' ') == std::string::npos) return 0;
  LibraryLoad load = LoadLibraries(setup_.libraryNames);
  if (load.error) {
    libraryError_ = load.error;
    // A damaged library is a fault of the program's build; a missing one is the user's affair.
    if (load.error != HMERR_OPEN_LIB_FILE)
      std::fprintf(stderr, "pm: help library %s\n", load.detail.c_str());
    return load.error;
  }
  libraries_ = std::move(load.set);
  libraryError_ = 0;
  return 0;
}

// Creates the object on first use; the actual window is made when something is shown. F1 in it
// asks for resource 0, which DisplayHelp takes as help for help. The window refers to libraries_
// itself, so a new set must be moved into that member.
HelpWindow& Instance::Window() {
  if (!window_) {
    window_ = std::make_unique<HelpWindow>(
        libraries_, [this] { DisplayHelp(MPFROMSHORT(0), MPFROMSHORT(HM_RESOURCEID)); });
    window_->SetShowPanelId(setup_.showPanelId);
    window_->SetTitle(WindowTitle());
  }
  return *window_;
}

std::string Instance::WindowTitle() const {
  if (!setup_.title.empty()) return setup_.title;
  std::string title = libraries_.Title();
  return title.empty() ? "Help" : title;
}

// Once closed_ is set, Present and ShowList refuse to open the window again.
void Instance::Close() {
  closed_ = true;
  if (window_) window_->Dismiss();
}

// Picks the application window to deal with, in this order: the one set by HM_SET_ACTIVE_WINDOW,
// the active window, the last one that asked for help, the first associated one. Returns 0 when
// there is none.
HWND Instance::ActiveApp() const {
  if (Alive(activeOverride_)) return activeOverride_;
  std::vector<HWND> mine = AssociatedWindows(self_);
  HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  // The active window is the one asking when it is ours or owned by one of ours.
  HWND w = active;
  // A dialog owned by an associated frame counts as ours, and the dialog itself is returned, not
  // the frame.
  for (int depth = 0; w && depth < kMaxChain; ++depth, w = WinQueryWindow(w, QW_OWNER))
    if (std::find(mine.begin(), mine.end(), w) != mine.end()) return active;
  if (Alive(lastApp_)) return lastApp_;
  return mine.empty() ? 0 : mine.front();
}

// Without a window to tell, the code is only returned. The send is synchronous, so the application
// has handled HM_ERROR before the caller goes on.
ULONG Instance::Error(HWND app, ULONG error) {
  if (!app) app = ActiveApp();
  if (app) WinSendMsg(app, HM_ERROR, MPFROMLONG(error), nullptr);
  return error;
}

ULONG Instance::Present(HWND app, const Panel& panel) {
  if (closed_) return HMERR_HELP_INSTANCE_UNDEFINE;
  HelpWindow& window = Window();
  // Set before showing, because the position is worked out only when the window is made. A window
  // already open stays where it is.
  window.SetRelativeWindow(relativeWindow_ ? relativeWindow_ : app);
  return window.ShowPanel(panel) ? 0 : Error(app, HMERR_NO_MEMORY);
}

ULONG Instance::ShowPanel(HWND app, uint16_t res) {
  if (libraries_.Empty()) return Error(app, libraryError_);
  const Panel* panel = libraries_.FindPanel(res);
  return panel ? Present(app, *panel) : Error(app, HMERR_PANEL_NOT_FOUND);
}

ULONG Instance::ShowList(HWND app, HelpWindow::View view) {
  if (closed_) return HMERR_HELP_INSTANCE_UNDEFINE;
  if (libraries_.Empty()) return Error(app, libraryError_);
  // One test serves both views; only the error code differs.
  if (libraries_.Contents().empty())
    return Error(
        app, view == HelpWindow::View::kIndex ? HMERR_INDEX_NOT_FOUND : HMERR_CONTENT_NOT_FOUND);
  HelpWindow& window = Window();
  window.SetRelativeWindow(relativeWindow_ ? relativeWindow_ : app);
  bool shown = view == HelpWindow::View::kIndex ? window.ShowIndex() : window.ShowContents();
  return shown ? 0 : Error(app, HMERR_NO_MEMORY);
}

ULONG Instance::DisplayHelp(MPARAM mp1, MPARAM mp2) {
  HWND app = ActiveApp();
  switch (LONGFROMMP(mp2)) {
    case HM_RESOURCEID: {
      auto res = uint16_t(SHORT1FROMMP(mp1));
      if (res) return ShowPanel(app, res);
      // The built-in panel goes straight to Present, so it can be shown even with no library
      // loaded.
      return helpForHelp_ ? ShowPanel(app, helpForHelp_) : Present(app, UsingHelpPanel());
    }
    case HM_PANELNAME: {
      std::string name;
      if (!StringParam(mp1, kMaxTitle, &name)) return HMERR_HELP_INST_CALLED_INVALID;
      if (libraries_.Empty()) return Error(app, libraryError_);
      const Panel* panel = libraries_.FindPanelByName(name);
      return panel ? Present(app, *panel) : Error(app, HMERR_PANEL_NOT_FOUND);
    }
    default:
      return HMERR_HELP_INST_CALLED_INVALID;
  }
}

// Needs a table and an entry in it; each one missing has its own error. An entry whose extended
// panel is 0 is no error: the application is told with HM_EXT_HELP_UNDEFINED and the result is 0.
ULONG Instance::ExtendedHelp(HWND app, const TableEntry* entry) {
  if (setup_.table.Empty()) return Error(app, HMERR_HELPTABLE_UNDEFINE);
  if (!entry) return Error(app, HMERR_HELPITEM_NOT_FOUND);
  if (!entry->extPanel) {
    if (app) WinSendMsg(app, HM_EXT_HELP_UNDEFINED, nullptr, nullptr);
    return 0;
  }
  return ShowPanel(app, entry->extPanel);
}

ULONG Instance::KeysHelp() {
  HWND app = ActiveApp();
  if (!app) return HMERR_NO_FRAME_WND_IN_CHAIN;
  // The application answers with the panel id in the low word, 0 for none.
  auto res = uint16_t(SHORT1FROMMR(WinSendMsg(app, HM_QUERY_KEYS_HELP, nullptr, nullptr)));
  if (!res) return Error(app, HMERR_HELPITEM_NOT_FOUND);
  return ShowPanel(app, res);
}

void Instance::Request(const HelpRequest& request) {
  HWND app = Alive(activeOverride_) ? activeOverride_ : request.appWindow;
  // A window that is gone is dropped here, before it can be remembered as lastApp_.
  if (!Alive(app)) return;
  lastApp_ = app;
  if (setup_.table.Empty()) {
    Error(app, HMERR_HELPTABLE_UNDEFINE);
    return;
  }
  USHORT topic = WinQueryWindowUShort(app, QWS_ID);
  const TableEntry* entry = setup_.table.Entry(topic);
  // Looks from the specific to the general: the item's own panel, then the application's answer,
  // then the extended help of the window. Frame mode has no item and goes straight to the last.
  if (entry && request.mode != HLPM_FRAME) {
    if (uint16_t panel = HelpTable::PanelOf(*entry, request.subtopic)) {
      ShowPanel(app, panel);
      return;
    }
    // The application may have help of its own for the item; otherwise the window's panel.
    MPARAM where = MPFROMSHORT(USHORT(request.mode));
    // A nonzero reply means the application dealt with it, and nothing more is shown.
    if (LONGFROMMR(WinSendMsg(app, HM_HELPSUBITEM_NOT_FOUND, where,
                              MPFROM2SHORT(topic, request.subtopic))))
      return;
  }
  ExtendedHelp(app, entry);
}

ULONG Instance::LoadTable(const HELPTABLE* table) {
  HelpTable copy;
  ULONG rc = HelpTable::Copy(table, &copy);
  // The old table stays in use when the new one cannot be copied.
  if (rc == 0) setup_.table = std::move(copy);
  return rc;
}

ULONG Instance::SetLibraries(MPARAM names) {
  std::string list;
  if (!StringParam(names, kMaxNames, &list)) return HMERR_HELP_INST_CALLED_INVALID;
  // The new set is loaded in full before anything is given up, so on an error the old libraries
  // and the open window stay as they are.
  LibraryLoad load = LoadLibraries(list);
  if (load.error) return load.error;
  // The window shows panels of the libraries that go away.
  if (window_) window_->Dismiss();
  setup_.libraryNames = list;
  libraries_ = std::move(load.set);
  libraryError_ = 0;
  // The title can come from the library, so it is worked out again.
  if (window_) window_->SetTitle(WindowTitle());
  return 0;
}

// The result of most messages is an error code, 0 for success; some return TRUE or FALSE, and
// HM_QUERY a window handle. Messages not handled here return null.
MRESULT Instance::Message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case HM_DISPLAY_HELP:
      return MRFROMLONG(DisplayHelp(mp1, mp2));
    case HM_EXT_HELP: {
      HWND app = ActiveApp();
      const TableEntry* entry =
          app ? setup_.table.Entry(WinQueryWindowUShort(app, QWS_ID)) : nullptr;
      return MRFROMLONG(app ? ExtendedHelp(app, entry) : HMERR_NO_FRAME_WND_IN_CHAIN);
    }
    case HM_HELP_INDEX:
      return MRFROMLONG(ShowList(ActiveApp(), HelpWindow::View::kIndex));
    case HM_HELP_CONTENTS:
      return MRFROMLONG(ShowList(ActiveApp(), HelpWindow::View::kContents));
    case HM_KEYS_HELP:
      return MRFROMLONG(KeysHelp());
    case HM_DISMISS_WINDOW:
      // After a dismissal the object still exists but its frame is 0, so there is nothing to
      // dismiss.
      if (!window_ || !window_->Frame()) return MRFROMLONG(FALSE);
      window_->Dismiss();
      return MRFROMLONG(TRUE);
    case HM_SET_ACTIVE_WINDOW: {
      HWND active = HWNDFROMMP(mp1), relative = HWNDFROMMP(mp2);
      // Both handles are checked before either is stored, so a bad one changes nothing. A handle
      // of 0 is accepted and clears the setting.
      if ((active && !Alive(active)) || (relative && !Alive(relative))) return MRFROMLONG(FALSE);
      activeOverride_ = active;
      relativeWindow_ = relative;
      return MRFROMLONG(TRUE);
    }
    case HM_LOAD_HELP_TABLE: {
      HelpTable copy;
      ULONG rc = HelpTable::Load(HMODULE(LONGFROMMP(mp2)), SHORT1FROMMP(mp1), &copy);
      if (rc == 0) setup_.table = std::move(copy);
      return MRFROMLONG(rc);
    }
    case HM_CREATE_HELP_TABLE: {
      auto* table = static_cast<const HELPTABLE*>(PVOIDFROMMP(mp1));
      // Covers the first entry only; the copy then checks each entry as it reads it.
      if (!win::ParamPointerUsable(table, sizeof(HELPTABLE)))
        return MRFROMLONG(HMERR_HELPTABLE_UNDEFINE);
      return MRFROMLONG(LoadTable(table));
    }
    case HM_SET_HELP_WINDOW_TITLE: {
      std::string title;
      // A null pointer leaves the title empty, and WindowTitle then falls back to the libraries'
      // title or "Help".
      if (mp1 && !StringParam(mp1, kMaxTitle, &title))
        return MRFROMLONG(HMERR_HELP_INST_CALLED_INVALID);
      setup_.title = title;
      if (window_) window_->SetTitle(WindowTitle());
      return MRFROMLONG(0);
    }
    case HM_SET_SHOW_PANEL_ID:
      switch (LONGFROMMP(mp1)) {
        case CMIC_HIDE_PANEL_ID:
          setup_.showPanelId = false;
          break;
        case CMIC_SHOW_PANEL_ID:
          setup_.showPanelId = true;
          break;
        case CMIC_TOGGLE_PANEL_ID:
          setup_.showPanelId = !setup_.showPanelId;
          break;
        default:
          return MRFROMLONG(HMERR_HELP_INST_CALLED_INVALID);
      }
      // The setting is kept in setup_ as well, so a window object created later starts with it.
      if (window_) window_->SetShowPanelId(setup_.showPanelId);
      return MRFROMLONG(0);
    case HM_REPLACE_HELP_FOR_HELP:
      // 0 brings back the built-in panel.
      helpForHelp_ = uint16_t(SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case HM_SET_HELP_LIBRARY_NAME:
      return MRFROMLONG(SetLibraries(mp1));
    case HM_QUERY: {
      HelpWindow::View view = HelpWindow::View::kNone;
      switch (SHORT2FROMMP(mp1)) {
        case HMQW_INSTANCE:
          return MRFROMLONG(self_);
        case HMQW_COVERPAGE:
          return MRFROMLONG(window_ ? window_->Frame() : 0);
        case HMQW_INDEX:
          view = HelpWindow::View::kIndex;
          break;
        case HMQW_TOC:
          view = HelpWindow::View::kContents;
          break;
        case HMQW_VIEWPORT:
        case HMQW_ACTIVEVIEWPORT:
          view = HelpWindow::View::kPanel;
          break;
        default:
          return nullptr;
      }
      // Gives 0 unless the view asked about is the one on screen.
      return MRFROMLONG(window_ ? window_->ViewWindow(view) : 0);
    }
    default:
      return nullptr;
  }
}

}  // namespace pm::help
