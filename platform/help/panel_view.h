// The view of one help panel inside the help window: the panel laid out to the view's width
// and scrolled with the arrow, page, Home and End keys; the keys it does not use go to its
// owner. Its window text is the panel as plain text.
#pragma once

#include <pm/pm.h>

#include <string>
#include <vector>

#include "help/library.h"
#include "help/panel_layout.h"

namespace pm::help {

class PanelView {
 public:
  static constexpr const char* kClass = "PMHelpPanelView";
  static void Register(HAB hab);

  // A hidden child of `parent`, owned by it.
  PanelView(HWND parent, ULONG id);
  PanelView(const PanelView&) = delete;
  PanelView& operator=(const PanelView&) = delete;

  HWND Hwnd() const { return hwnd_; }
  // Shows the panel from its top. The panel must outlive the view or the next Show.
  void Show(const Panel& panel, const std::string& headingPrefix);
  const Panel* Current() const { return panel_; }
  // The first line shown, and how many lines the panel takes at the view's width.
  LONG TopLine() const { return top_; }
  LONG LineCount();

 private:
  static MRESULT EXPENTRY Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Paint();
  bool Key(USHORT flags, USHORT vkey);
  void ScrollTo(LONG line);
  // Lays the panel out again when the width changed.
  void Layout(HPS hps);
  LONG VisibleLines();

  HWND hwnd_ = 0;
  const Panel* panel_ = nullptr;
  std::string prefix_;
  std::vector<LaidLine> lines_;
  LONG laidWidth_ = -1;
  LONG lineHeight_ = 16;
  LONG top_ = 0;
};

}  // namespace pm::help
