// The fixture of the client hook tests: hook clients (vimb_hook_child, linked with libvimb.so)
// and windows of other processes that log what they take (pm_test_child input_window), all on
// the test's own desktop, driven by injected input.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hook_client_log.h"
#include "platform/input/child_log.h"
#include "vimb_desktop_test.h"

namespace vimb::test {

class ClientHookTest : public VimbDesktopTest {
 public:
  // A hook client in its own process, once it has started (and a mode it started has set its
  // hook): hook_client NAME MODE [KEY FLAGS], or kb_client NAME KEY FLAGS. nullptr when it did
  // not start.
  HookClientLog* StartClient(const std::string& name, const std::vector<std::string>& args,
                             pid_t* pid = nullptr);
  // A logging window of another process at (x, 100), 200 x 200, with the focus if asked.
  pm::test::ChildLog* StartTarget(const std::string& name, LONG x, bool focus);

  // Posts a command to the client's owner window; Query waits for its answers.
  static void Send(HookClientLog* log, ULONG command);
  static void Query(HookClientLog* log);
  // Waits for a WM_SEM1 bit to have come; false when it did not in time.
  static bool SemArrived(HookClientLog* log, ULONG bit);

  // A key pressed and released (the held keys around it), then all of it taken.
  static void Press(ULONG vk, ULONG chr = 0, const std::vector<ULONG>& held = {});
  // A click of button 1 in the middle of a target's window.
  static void Click(const pm::test::ChildLog* target);

  // The keys and clicks of a log or a capture, in order.
  static bool IsKeyOrClick(ULONG msg);
  static std::vector<QMSG> KeysAndClicks(const pm::test::ChildLog* target);
  static std::vector<QMSG> KeysAndClicks(const HookClientLog* log);
  // The characters of the key presses (WM_CHAR with KC_CHAR, not key-up) of a capture.
  static std::string Typed(const std::vector<QMSG>& msgs);

 protected:
  void SetUp() override;
  void TearDown() override;

  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

// A WM_CHAR key press or release of a character key, as the platform routes one.
QMSG CharMessage(HWND hwnd, CHAR chr, bool up);

}  // namespace vimb::test
