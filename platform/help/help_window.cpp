/*
 * Runs the help window: Make builds the frame, buttons and three views, Go switches between the
 * views, and ClientProc turns messages into those calls. The last entry of history_ is the view on
 * screen, and the entries before it are where Back leads. The index and contents lists each have a
 * parallel vector of panels, by which a chosen line is mapped to its panel. Destroying the frame
 * runs Forget through WM_DESTROY, which clears handles and history so that the next request builds
 * everything anew.
 */
#include "help/help_window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "help/help_fonts.h"

namespace pm::help {
namespace {

constexpr const char* kClientClass = "PMHelpWindow";
constexpr ULONG kPanelId = 1, kIndexId = 2, kContentsId = 3, kFirstButtonId = 0x101;
constexpr LONG kGap = 4;
// In the order of the Button enum: the same number picks the text, the width, the window id above
// kFirstButtonId and the command.
constexpr const char* kButtonText[] = {"Contents", "Index", "Previous", "Close"};

HelpWindow* WindowOf(HWND hwnd) {
  return static_cast<HelpWindow*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

HWND MakeList(HWND client, ULONG id) {
  return WinCreateWindow(client, WC_LISTBOX, "", LS_NOADJUSTPOS, 0, 0, 0, 0, client, HWND_TOP, id,
                         nullptr, nullptr);
}

void FillList(HWND list, const std::vector<std::string>& lines, LONG selection) {
  WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
  std::vector<PCSZ> texts;
  for (const std::string& line : lines) texts.push_back(line.c_str());
  LBOXINFO info{LIT_END, ULONG(texts.size()), 0, 0};
  WinSendMsg(list, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(texts.data()));
  if (!lines.empty())
    WinSendMsg(list, LM_SELECTITEM,
               MPFROMSHORT(std::clamp<LONG>(selection, 0, LONG(lines.size()) - 1)),
               MPFROMLONG(TRUE));
}

}  // namespace

HelpWindow::HelpWindow(const LibrarySet& libraries, std::function<void()> helpForHelp)
    : libraries_(libraries), helpForHelp_(std::move(helpForHelp)) {}

void HelpWindow::Register(HAB hab) {
  // The extra window bytes hold the HelpWindow pointer that WindowOf reads back.
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW | CS_CLIPCHILDREN, sizeof(PVOID));
  PanelView::Register(hab);
}

// Does nothing when the frame exists. On failure the partial window is destroyed and the state
// cleared, so a later request can try again.
bool HelpWindow::Make() {
  if (frame_) return true;
  // Read before the frame exists, since showing the window moves the focus into it. Dismiss gives
  // it back.
  restoreFocus_ = WinQueryFocus(HWND_DESKTOP);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_NOBYTEALIGN;
  frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, title_.c_str(),
                              WS_CLIPCHILDREN, NULLHANDLE, 0, &client_);
  if (!frame_ || !client_) {
    if (frame_) WinDestroyWindow(frame_);
    // The client has no pointer to this object yet, so WM_DESTROY cannot reach Forget and it is
    // called directly.
    Forget();
    return false;
  }
  // From here on ClientProc passes messages to this object; earlier ones, sent during creation,
  // went to the default procedure.
  WinSetWindowPtr(client_, QWL_USER, this);
  WinSetPresParam(client_, PP_FONTNAMESIZE, ULONG(std::strlen(kHelpFont) + 1),
                  const_cast<char*>(kHelpFont));
  // The font must be set on the client before this point, because the row height and button widths
  // are measured from it. Without a presentation space the earlier sizes stay.
  if (HPS hps = WinGetPS(client_)) {
    HelpFonts fonts(hps);
    rowHeight_ = fonts.LineHeight();
    for (int b = 0; b < kButtonCount; ++b)
      buttonWidth_[b] = fonts.Width(kButtonText[b], Style::kText) + 4 * kGap;
    WinReleasePS(hps);
  }
  bool made = true;
  for (int b = 0; b < kButtonCount; ++b) {
    // The buttons leave the focus where it is, in the view.
    buttons_[b] = WinCreateWindow(client_, WC_BUTTON, kButtonText[b],
                                  WS_VISIBLE | BS_PUSHBUTTON | BS_NOPOINTERFOCUS, 0, 0, 0, 0,
                                  client_, HWND_TOP, kFirstButtonId + ULONG(b), nullptr, nullptr);
    made = made && buttons_[b];
  }
  // Replaces the view object left over from a dismissed window.
  panel_ = std::make_unique<PanelView>(client_, kPanelId);
  index_ = MakeList(client_, kIndexId);
  contents_ = MakeList(client_, kContentsId);
  if (!made || !panel_->Hwnd() || !index_ || !contents_) {
    // The client knows this object by now, so destroying the frame also clears the handles.
    Dismiss();
    return false;
  }
  Place();
  return true;
}

// On a 1024 x 768 screen with no relative window, the size is 460 x 537 and the position x = 1024
// - 460 - 24 = 540, y = (768 - 537) / 2 = 115. The window is not shown here; Go does that once a
// view is filled.
void HelpWindow::Place() {
  LONG sx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG sy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  LONG cx = std::min(sx, std::max<LONG>(360, sx * 45 / 100));
  LONG cy = std::min(sy, std::max<LONG>(300, sy * 70 / 100));
  LONG x = std::max<LONG>(0, sx - cx - 24), y = (sy - cy) / 2;
  SWP rel;
  if (relative_ && WinQueryWindowPos(relative_, &rel)) {
    // Beside the window the help is about: to its right when there is room, else to its left.
    x = rel.x + rel.cx + 8 + cx <= sx ? rel.x + rel.cx + 8 : std::max<LONG>(0, rel.x - cx - 8);
    // Coordinates grow upwards, so this lines up the top edges of both windows, then keeps the
    // result on the screen.
    y = std::clamp<LONG>(rel.y + rel.cy - cy, 0, std::max<LONG>(0, sy - cy));
  }
  WinSetWindowPos(frame_, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  Arrange();
}

bool HelpWindow::ShowPanel(const Panel& panel) {
  if (!Make()) return false;
  Go({View::kPanel, &panel}, true);
  return true;
}

bool HelpWindow::ShowIndex() {
  if (!Make()) return false;
  Go({View::kIndex, nullptr}, true);
  return true;
}

bool HelpWindow::ShowContents() {
  if (!Make()) return false;
  Go({View::kContents, nullptr}, true);
  return true;
}

// With remember, the step becomes a new history entry; without it, the entry already at the end is
// drawn again. The view is filled before the others are hidden, and Make must have succeeded.
void HelpWindow::Go(Step step, bool remember) {
  if (remember && !history_.empty()) {
    // The line chosen in a list is where going back returns to.
    Step& leaving = history_.back();
    if (leaving.view == View::kIndex) leaving.selection = WinQueryLboxSelectedItem(index_);
    if (leaving.view == View::kContents) leaving.selection = WinQueryLboxSelectedItem(contents_);
  }
  HWND shown = 0;
  switch (step.view) {
    case View::kPanel: {
      std::string prefix =
          showPanelId_ && step.panel->res ? "[" + std::to_string(step.panel->res) + "] " : "";
      panel_->Show(*step.panel, prefix);
      shown = panel_->Hwnd();
      break;
    }
    case View::kIndex: {
      // Kept in the same order as the list lines, because Chosen uses the line number as an index
      // into it.
      indexPanels_ = libraries_.Index();
      std::vector<std::string> titles;
      for (const Panel* p : indexPanels_) titles.push_back(p->title);
      FillList(index_, titles, step.selection);
      shown = index_;
      break;
    }
    case View::kContents: {
      contentsPanels_ = libraries_.Contents();
      std::vector<std::string> lines;
      // Headings are indented by 3 spaces a level, counting from 1: level 1 has none, level 3 has
      // 6.
      for (const Panel* p : contentsPanels_)
        lines.push_back(std::string(3 * size_t(p->level - 1), ' ') + p->title);
      FillList(contents_, lines, step.selection);
      shown = contents_;
      break;
    }
    case View::kNone:
      return;
  }
  if (remember) history_.push_back(step);
  for (HWND v : {panel_->Hwnd(), index_, contents_})
    if (v != shown) WinShowWindow(v, FALSE);
  WinShowWindow(shown, TRUE);
  // The current view is itself an entry, so going back needs at least two.
  WinEnableWindow(buttons_[kPrevious], history_.size() > 1);
  // Help asked for again comes back from where the user put the window away.
  ULONG restore = WinQueryWindowULong(frame_, QWL_STYLE) & WS_MINIMIZED ? SWP_RESTORE : 0;
  WinSetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE | restore);
  WinSetFocus(HWND_DESKTOP, shown);
}

// Drops the current entry and redraws the one before it, with the list line saved when it was
// left. From contents to a panel and back, contents returns with the same line selected.
void HelpWindow::Back() {
  if (history_.size() < 2) return;
  history_.pop_back();
  Go(history_.back(), false);
}

void HelpWindow::Dismiss() {
  if (!frame_) return;
  // Copied first, because destroying the frame runs Forget, which zeroes the member.
  HWND focus = restoreFocus_;
  // The client's WM_DESTROY forgets the window. The panel view object stays until the window is
  // made again: this may run inside its window procedure.
  WinDestroyWindow(frame_);
  // The window that had the focus may have been destroyed while help was open.
  if (focus && WinIsWindow(0, focus)) WinSetFocus(HWND_DESKTOP, focus);
}

// Clears what belongs to one life of the window. The title, the panel id setting and the relative
// window stay for the next one.
void HelpWindow::Forget() {
  frame_ = client_ = index_ = contents_ = 0;
  std::fill(std::begin(buttons_), std::end(buttons_), HWND(0));
  restoreFocus_ = 0;
  history_.clear();
  indexPanels_.clear();
  contentsPanels_.clear();
}

void HelpWindow::SetTitle(std::string title) {
  title_ = std::move(title);
  if (frame_) WinSetWindowText(frame_, title_.c_str());
}

void HelpWindow::SetShowPanelId(bool show) {
  if (show == showPanelId_) return;
  showPanelId_ = show;
  // The id is part of the text prefix, so a panel on screen is shown again. That goes through Go,
  // which also activates the window.
  if (frame_ && Current() == View::kPanel) Go(history_.back(), false);
}

HWND HelpWindow::ViewWindow(View view) const {
  if (!frame_ || view != Current()) return 0;
  switch (view) {
    case View::kPanel:
      return panel_->Hwnd();
    case View::kIndex:
      return index_;
    case View::kContents:
      return contents_;
    default:
      return 0;
  }
}

// The origin is at the bottom left, so the button row is placed down from yTop. With a client 400
// high and rows of 16, buttons are 24 high at y = 400 - 4 - 24 = 372, and the views fill 0 to 368.
// Hidden views are sized too, so Go only has to show them.
void HelpWindow::Arrange() {
  RECTL r;
  WinQueryWindowRect(client_, &r);
  LONG buttonHeight = rowHeight_ + 8;
  LONG x = kGap, y = r.yTop - kGap - buttonHeight;
  for (int b = 0; b < kButtonCount; ++b) {
    WinSetWindowPos(buttons_[b], HWND_TOP, x, y, buttonWidth_[b], buttonHeight,
                    SWP_MOVE | SWP_SIZE);
    x += buttonWidth_[b] + kGap;
  }
  LONG viewTop = std::max<LONG>(0, y - kGap);
  for (HWND v : {panel_->Hwnd(), index_, contents_})
    WinSetWindowPos(v, HWND_TOP, 0, 0, r.xRight, viewTop, SWP_MOVE | SWP_SIZE);
}

void HelpWindow::Paint() {
  RECTL area;
  HPS hps = WinBeginPaint(client_, NULLHANDLE, &area);
  if (!hps) return;
  WinFillRect(hps, &area, SYSCLR_DIALOGBACKGROUND);
  WinEndPaint(hps);
}

void HelpWindow::Command(Button button) {
  switch (button) {
    case kContents:
      ShowContents();
      break;
    case kIndex:
      ShowIndex();
      break;
    case kPrevious:
      Back();
      break;
    case kClose:
      Dismiss();
      break;
    default:
      break;
  }
}

// Returns true when the key was used up; otherwise ClientProc hands it to the default procedure.
// Key releases are ignored, so each press acts once.
bool HelpWindow::Key(USHORT flags, USHORT vkey, USHORT chr) {
  if (flags & KC_KEYUP) return false;
  int letter = std::tolower(chr & 0xFF);
  if ((flags & KC_CTRL) && (letter == 'c' || letter == 'i')) {
    Command(letter == 'c' ? kContents : kIndex);
    return true;
  }
  // The keys below count only without modifiers, which lets combinations such as Alt+F4 through.
  if (!(flags & KC_VIRTUALKEY) || (flags & (KC_CTRL | KC_ALT | KC_SHIFT))) return false;
  switch (vkey) {
    case VK_ESC:
      Dismiss();
      return true;
    case VK_BACKSPACE:
      Back();
      return true;
    case VK_F1:
      if (helpForHelp_) helpForHelp_();
      return true;
    default:
      return false;
  }
}

void HelpWindow::Chosen(USHORT id) {
  const std::vector<const Panel*>& panels = id == kIndexId ? indexPanels_ : contentsPanels_;
  LONG i = WinQueryLboxSelectedItem(id == kIndexId ? index_ : contents_);
  // No selection gives a negative index and is ignored.
  if (i >= 0 && size_t(i) < panels.size()) Go({View::kPanel, panels[size_t(i)]}, true);
}

MRESULT EXPENTRY HelpWindow::ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpWindow* w = WindowOf(hwnd);
  // There is no pointer before Make stores it or after WM_DESTROY clears it.
  if (!w) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      w->Paint();
      return nullptr;
    case WM_SIZE:
      // Arrange uses the panel view, so it must wait until one exists.
      if (w->panel_ && w->frame_) w->Arrange();
      break;
    case WM_COMMAND: {
      ULONG id = SHORT1FROMMP(mp1);
      // For example, 0x103 - 0x101 = 2 is kPrevious.
      if (id >= kFirstButtonId && id < kFirstButtonId + kButtonCount)
        w->Command(Button(id - kFirstButtonId));
      return nullptr;
    }
    case WM_CHAR:
      if (w->Key(SHORT1FROMMP(mp1), SHORT2FROMMP(mp2), SHORT1FROMMP(mp2))) return MRFROMLONG(TRUE);
      break;  // the frame's keys (Alt+F4, ...) go on to it
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == LN_ENTER) w->Chosen(SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      w->Dismiss();
      return nullptr;
    case WM_DESTROY:
      w->Forget();
      // Messages that still arrive after this go to the default procedure.
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::help
