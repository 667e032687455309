// The fixture of the end-to-end tests of the debugger session and the secondary dialogs: the
// debugging program's desktop with PATH leading to this tree's programs (so that ipmd.exe and
// sampleapp are found by their bare names), the third program zoravent_test_windows, and the
// queries and input those tests need beyond the program's fixture.
#pragma once

#include <pm/pm.h>
#include <sys/types.h>
#include <vimb/vimb.h>

#include <string>
#include <vector>

#include "zoravent_fixture.h"

namespace zoravent::test {

class ZoraventSessionTest : public ZoraventTest {
 protected:
  void SetUp() override;

  // The breakpoint log of the debuggers started from now on, and its lines.
  std::string DebuggerLog() const { return log_; }
  std::vector<std::string> DebuggerLogLines() const;

  // Starts zoravent_test_windows and waits for its windows; fills testWindows_, testPid_ and
  // testReport_.
  void StartTestWindows();
  // The same for a zoravent_test_windows that another program started with the report given.
  void WaitTestWindows(pid_t pid, const std::string& report);
  // A child of the test program's client window "Test Windows".
  HWND TestChild(USHORT id) const;
  // The lines the test program wrote to its report.
  std::vector<std::string> TestReportLines() const;

  // The text of a menu item, or of a list item, of another process.
  static std::string MenuItemText(HWND menu, USHORT id);
  static bool MenuItemChecked(HWND menu, USHORT id);

  // zoravent's failure report box, waited for, and its message; a box is answered by its
  // button (MBID_YES, MBID_NO, MBID_RETRY, ...).
  HWND WaitReportBox(std::string* message, int timeoutMs = 10000) const;
  HWND WaitNotificationBox(std::string* message, int timeoutMs = 10000) const;
  static void AnswerBox(HWND box, USHORT button);
  // Any top-level window of zoravent with this title, visible or not.
  bool ZoraventShows(const std::string& title) const { return TopLevel(title, pid_) != 0; }

  // Text typed key by key; a drag with mouse button 1 from one point to another.
  static void TypeText(const std::string& text);
  static void Drag(POINTL from, POINTL to);

  // The text the clipboard holds, "" for none.
  std::string ClipboardText() const;

  // Every window below `hwnd`, each before its children.
  static std::vector<HWND> TreeOf(HWND hwnd);
  // A handle as the program's fields show it: "0x" and eight upper-case hexadecimal digits.
  static std::string Hex8(ULONG value);

  // The pids of the processes `pid` has started and that still run.
  static std::vector<pid_t> ChildrenOf(pid_t pid);
  // The OS/2 form of a host path.
  static std::string Os2Path(const std::string& host);

  // Chooses an item of a dialog's action bar: F10, the submenu's mnemonic... as typed.
  void ChooseMenu(HWND frame, const std::vector<std::string>& keys);

  HWND testWindows_ = 0;
  pid_t testPid_ = -1;
  std::string testReport_;

 private:
  std::string log_;
};

}  // namespace zoravent::test
