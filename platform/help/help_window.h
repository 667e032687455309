// The help window of an instance: a frame titled with the help window title (title bar, system
// menu, sizing border), whose client holds a row of push buttons (Contents, Index, Previous,
// Close) over one of three views: a panel, the index of panels by title, or the contents in heading
// order, the last two in list boxes. Choosing a line of a list shows its panel; Backspace or
// Previous goes back; Esc or Close dismisses the window. It is made when help is first shown,
// on the thread of the instance, and made again after a dismissal.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "help/library.h"
#include "help/panel_view.h"

namespace pm::help {

class HelpWindow {
 public:
  enum class View { kNone, kPanel, kIndex, kContents };

  // `libraries` must outlive the window; `helpForHelp` is what F1 in the window asks for.
  HelpWindow(const LibrarySet& libraries, std::function<void()> helpForHelp);
  // Leaves the windows alone: Dismiss destroys them.
  ~HelpWindow() = default;
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // Shows the view in the window (made when it does not exist) and activates it. False when
  // the window cannot be made.
  bool ShowPanel(const Panel& panel);
  bool ShowIndex();
  bool ShowContents();
  void Dismiss();

  void SetTitle(std::string title);
  void SetShowPanelId(bool show);
  // The window is placed beside this one when it is made (0: at its own place).
  void SetRelativeWindow(HWND hwnd) { relative_ = hwnd; }

  HWND Frame() const { return frame_; }
  View Current() const { return history_.empty() ? View::kNone : history_.back().view; }
  // The window of a view while it is shown, else 0.
  HWND ViewWindow(View view) const;

  static void Register(HAB hab);

 private:
  struct Step {
    View view;
    const Panel* panel;
    LONG selection = 0;  // of a list, kept for going back to it
  };
  enum Button { kContents, kIndex, kPrevious, kClose, kButtonCount };

  static MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  bool Make();
  void Place();
  void Go(Step step, bool remember);
  void Back();
  void Arrange();
  void Paint();
  bool Key(USHORT flags, USHORT vkey, USHORT chr);
  void Chosen(USHORT id);
  void Command(Button button);
  void Forget();

  const LibrarySet& libraries_;
  std::function<void()> helpForHelp_;
  std::string title_ = "Help";
  bool showPanelId_ = false;
  HWND relative_ = 0;
  HWND frame_ = 0;
  HWND client_ = 0;
  HWND index_ = 0;
  HWND contents_ = 0;
  HWND buttons_[kButtonCount] = {};
  HWND restoreFocus_ = 0;  // where the focus was before the window took it
  std::unique_ptr<PanelView> panel_;
  std::vector<const Panel*> indexPanels_;
  std::vector<const Panel*> contentsPanels_;
  std::vector<Step> history_;
  LONG buttonWidth_[kButtonCount] = {};
  LONG rowHeight_ = 16;
};

}  // namespace pm::help
