// The fixture of the dialog manager tests: a desktop of its own, a message queue on the test
// thread, and a second thread with a queue that runs the dialogs, so that the test thread can
// drive their modal loops with injected keys and clicks as a user would.
#pragma once

#include <gtest/gtest.h>
#include <pm/pm.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_fixture.h"
#include "support/dialog_thread.h"

namespace pm::test {

// One message a dialog procedure received.
struct Seen {
  ULONG msg;
  ULONG_PTR mp1;
  ULONG_PTR mp2;
  bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& seen, std::ostream* os);

class DialogTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A key pressed and released with the given keys held, then every event routed and taken.
  static void Press(ULONG vkey, ULONG chr = 0, const std::vector<ULONG>& held = {});
  // A click of mouse button 1 in the middle of a window.
  static void Click(HWND hwnd);
  // Waits until the focus is on the window (true) or the deadline passes.
  static bool FocusBecomes(HWND hwnd);
  // A visible top-level window with this text, or 0; Wait... waits for one to come.
  static HWND FindTopLevel(const std::string& text);
  static HWND WaitForTopLevel(const std::string& text);
  // The low word of the thread's last error, which reading clears.
  static USHORT LastErrorOf(HAB hab) { return ERRORIDERROR(WinGetLastError(hab)); }
  // The window's rectangle in its parent's coordinates.
  static RECTL PlaceOf(HWND hwnd);

  // The thread that runs the test's dialogs, made on first use and ended before the desktop.
  DialogThread& Ui();

  HAB hab_ = 0;
  HMQ hmq_ = 0;

 private:
  std::unique_ptr<DialogThread> ui_;
};

}  // namespace pm::test
