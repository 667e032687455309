// The fixture of the ipmd.exe tests: a desktop of the test's own in which ipmd.exe is started as a
// debugging program starts it (DosExecPgm by its bare name along PATH), and what the test needs
// to look at its windows and drive them with injected input.
#pragma once

#include <pm/pm.h>

#include <string>
#include <vector>

#include "support/desktop_fixture.h"

namespace pm::test {

class IpmdTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts ipmd.exe with the argument string of its argument block; 0 when that fails.
  PID StartIpmd(const std::string& arguments);
  // The main frame of ipmd.exe process `pid` (title "IPMD..."), waited for; 0 when none came.
  HWND WaitForIpmdFrame(PID pid);
  // The view of the application's windows in that frame, and its entry fields from the top row
  // down.
  static HWND HandlesView(HWND frame);
  static std::vector<HWND> HandleFields(HWND view);

  // The windows of process `pid` in the order of the window tree: depth-first from the desktop,
  // the children of each window front to back.
  static std::vector<HWND> WindowsOf(PID pid);
  static std::string Text(HWND hwnd);
  // "0x" and eight upper-case hexadecimal digits.
  static std::string Hex(HWND hwnd);

  // A click of button 1 at (dx, dy) of the window (its centre when dx is negative), and a key
  // pressed and released; both wait until the input has been taken.
  static void Click(HWND hwnd, LONG dx = -1, LONG dy = -1);
  static void Press(ULONG vkey);

  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

}  // namespace pm::test
