// The fixture of the debugging program's end-to-end tests: a desktop of its own per test, the
// real zoravent and sampleapp started in it as processes (each in a folder of its own, where
// zoravent keeps ZORAVENT.INI), driven only by injected input and looked at through public
// queries of the window system, the screen's pels and the debugger.
#pragma once

#include <pm/pm.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/desktop_fixture.h"

namespace zoravent::test {

class ZoraventTest : public pm::test::DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A folder of this test, made on first use, removed at the end.
  std::string Folder(const std::string& name);

  // Starts a program of the bin folder (or `argv[0]` as given, found along PATH when it has no
  // slash) in `folder`; its pid.
  pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder);
  // Waits for a spawned process to end: its exit code, or -1 when it did not end in time or was
  // killed.
  int WaitExit(pid_t pid, int timeoutMs = 15000);

  // Starts zoravent in folder "zoravent" (or the one given), closes its About dialog with Enter
  // and waits for its main dialog; fills main_, info_, mode_ and pid_. Unless the folder's
  // profile places the main dialog or `keepProfile` is set, the profile puts it in the bottom
  // left corner, clear of sampleapp's windows.
  void StartZoravent(const std::string& folder = "zoravent", bool keepProfile = false);
  // Waits for zoravent's About dialog to show with the focus in it and closes it with Enter.
  void CloseAbout();
  // Starts sampleapp and waits for its windows; fills sampleApp_.
  void StartSampleApp();
  // Ends zoravent by Exit in its Actions menu and waits for it: its exit code.
  int ExitZoravent();

  // The first top-level window titled `title`, of `pid` unless it is 0.
  static HWND TopLevel(const std::string& title, pid_t pid = 0);
  // A visible one, waited for.
  static HWND WaitTopLevel(const std::string& title, pid_t pid = 0, int timeoutMs = 10000);
  static std::string Text(HWND hwnd);
  static pid_t OwnerPid(HWND hwnd);
  static RECTL ScreenRect(HWND hwnd);
  static POINTL Centre(HWND hwnd);
  // Whether the focus window is `hwnd` or inside it.
  static bool FocusIn(HWND hwnd);
  // Whether a window's centre is the screen's, within a pel either way.
  static bool CentredOnScreen(HWND hwnd);

  // Input, each waited for until the programs have taken it.
  static void Move(LONG x, LONG y);
  static void MoveTo(HWND hwnd) { Move(Centre(hwnd).x, Centre(hwnd).y); }
  static void Click(LONG x, LONG y, ULONG button = 0x0001);
  static void ClickOn(HWND hwnd) { Click(Centre(hwnd).x, Centre(hwnd).y); }
  // Keys by virtual key, pressed in order and released in reverse order.
  static void Keys(std::initializer_list<ULONG> vkeys);
  // Keys by pmctl's names ("Alt+a", "x", "F1"), typed as a keyboard would.
  static void Type(const std::vector<std::string>& names);
  // Activates a window by a click on its title bar.
  static void Activate(HWND frame);
  // Waits until the windows of `top`'s tree have painted what they had to paint: none has an
  // update region, and its thread has come back for messages since.
  static void WaitPainted(HWND top);

  // The Information dialog and one of its fields.
  HWND Info() const { return info_; }
  std::string InfoField(USHORT id) const { return Text(WinWindowFromID(info_, id)); }
  // Waits until the Information dialog shows `window` as its handle.
  bool WaitShown(HWND window, int timeoutMs = 10000) const;
  // Waits until a field of the Information dialog shows `text` (the dialog fills its fields one
  // after the other); what it shows then.
  std::string WaitInfoField(USHORT id, const std::string& text) const;
  // The items of a list box of another process (the inner list for a tab-stop list box).
  std::vector<std::string> ListItems(HWND list) const;
  // A check box or radio button's state, asked of its own process.
  static bool Checked(HWND button);
  // Waits for a condition, pumping nothing.
  static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

  // The pels of a window's rectangle on the screen, row by row.
  static std::vector<uint32_t> Pels(const RECTL& rect);

  // Writes a profile value (application, key, value) into folder/ZORAVENT.INI; reads one.
  void WriteSetting(const std::string& folder, PCSZ app, PCSZ key, PCSZ value);
  std::string ReadSetting(const std::string& folder, PCSZ app, PCSZ key);

  // What gdb, attached to `pid`, says of the address: "info symbol".
  static std::string SymbolAt(pid_t pid, const std::string& address);

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  pid_t pid_ = -1;
  HWND main_ = 0, info_ = 0, mode_ = 0;
  HWND sampleApp_ = 0, controls_ = 0;
  pid_t samplePid_ = -1;

 private:
  std::string root_;
  std::vector<pid_t> spawned_;
};

}  // namespace zoravent::test
