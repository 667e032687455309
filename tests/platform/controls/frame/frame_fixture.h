// The fixture of the frame tests: a desktop with a thread of its own for the frames (so that the
// test thread can inject input and wait for it to be taken), a client class that records what
// it receives, and helpers to drive the mouse and the keyboard.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_fixture.h"

namespace pm::test {

// The resources of this test program: menu and icon kResourceId.
inline constexpr ULONG kResourceId = 7;
inline constexpr USHORT kMenuItemFile = 101;
inline constexpr USHORT kMenuItemEdit = 102;
inline constexpr PCSZ kClientClass = "FrameTestClient";

struct Logged {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

class FrameTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `task` on the frames' thread and returns once it has run.
  void Run(const std::function<void()>& task);
  // Dispatches everything the frames' thread has to do (paints included).
  void Pump();

  // WinCreateStdWindow on the frames' thread with the client class; the frame is placed at
  // (x, y, cx, cy) of the desktop and shown when `style` has WS_VISIBLE.
  HWND MakeFrame(ULONG fcf, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE,
                 HWND* client = nullptr, PCSZ title = "Frame");
  // The client's answer to WM_ERASEBACKGROUND.
  void SetEraseAnswer(HWND client, bool erase);

  // What windows of the client class received, only the messages `msg` (all when 0).
  std::vector<Logged> Received(HWND hwnd, ULONG msg = 0) const;
  // How many WM_QUIT messages the frames' thread took.
  int QuitCount() const;
  // The anchor block of the frames' thread.
  HAB Hab() const { return hab_; }

  // Starts the frame tests' second process (frame_child) in this desktop; its pid or -1.
  pid_t SpawnFrameChild(const std::vector<std::string>& args);

  static SWP Pos(HWND hwnd);
  // Mouse and keyboard through the system input queue, waiting until everything is taken.
  static void MoveTo(LONG x, LONG y);
  static void Drag(POINTL from, POINTL to, int steps = 4);
  static void Click(POINTL at);
  static void DoubleClick(POINTL at);
  // A key press and release, with the given modifier keys (VK_ALT, VK_SHIFT, VK_CTRL) held.
  static void Key(ULONG vkey, ULONG chr = 0, std::vector<ULONG> held = {});
  static void WaitIdle();

 private:
  static MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Main();

  std::thread thread_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  bool stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<Logged> log_;
  int quits_ = 0;
};

}  // namespace pm::test
