// The fixture of the menu tests: a desktop; a thread with a message queue that owns the windows,
// so that the test thread can inject input and wait until it is handled; a top-level window
// that stands in for a frame (its class has CS_FRAME, it hands F10, a lone Alt and Alt with a
// letter to its action bar as a frame does) and records what its menus tell it; and an action
// bar loaded on it from the test program's menu template.
#pragma once

#include <gtest/gtest.h>
#include <pm/pm.h>

#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "support/desktop_fixture.h"

namespace pm::test::menu {

// The test template: an action bar like the debugging program's main one.
inline constexpr ULONG kBarMenuId = 104;
inline constexpr USHORT kActions = 201, kBrowse = 211, kDebug = 212, kEnum = 213, kExit = 214;
inline constexpr USHORT kSettings = 203, kDebugger = 232, kApplication = 231;
inline constexpr USHORT kHelp = 202, kHelpIndex = 223, kGeneral = 222, kUsing = 224, kProduct = 221;
extern const EMUMENUTEMPLATE kBarTemplate;

// A message the frame stand-in received.
struct Note {
  ULONG msg;
  ULONG_PTR mp1;
  ULONG_PTR mp2;
};
// A row of an expected sequence; mp2 is compared only when given.
struct Expected {
  ULONG msg;
  ULONG_PTR mp1;
  std::optional<ULONG_PTR> mp2 = std::nullopt;
};
::testing::AssertionResult SequenceIs(const std::vector<Note>& actual,
                                      const std::vector<Expected>& expected);

// What the frame stand-in answers to a message instead of its default: nullopt to go on.
using Reaction = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;

class UiThread {
 public:
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Runs `task` on the thread and returns once it ran.
  void Run(const std::function<void()>& task);
  HAB Hab() const { return hab_; }

 private:
  void Main(std::promise<void>* started);

  std::thread thread_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

class MenuTest : public DesktopTest {
 protected:
  static constexpr LONG kFrameX = 100, kFrameY = 300, kFrameCx = 400, kFrameCy = 300;

  void SetUp() override;
  void TearDown() override;

  void Run(const std::function<void()>& task) { ui_->Run(task); }
  MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return WinSendMsg(hwnd, msg, mp1, mp2);
  }
  // Waits until the input injected so far is handled, and what it posted too.
  void Sync();
  // A key pressed and released: virtual key and character (either may be 0).
  void Key(ULONG vk, ULONG ch = 0);
  void KeyDown(ULONG vk, ULONG ch = 0);
  void KeyUp(ULONG vk, ULONG ch = 0);
  void Click(POINTL desktop);
  // The centre of an item in desktop coordinates (the item of `menu` or of its submenus).
  POINTL ItemCenter(HWND menu, USHORT id);
  RECTL ItemRect(HWND menu, USHORT id);  // desktop coordinates

  // A menu window made on the UI thread (a pull-down style one under HWND_OBJECT by default).
  HWND MakeMenu(ULONG style = 0, HWND parent = HWND_OBJECT, HWND owner = NULLHANDLE);
  SHORT Insert(HWND menu, SHORT position, USHORT style, USHORT id, const char* text,
               HWND submenu = NULLHANDLE, USHORT attr = 0);
  HWND Submenu(HWND menu, USHORT id);
  std::string ItemText(HWND menu, USHORT id);

  // What the frame stand-in received of the menu notifications and commands, in order.
  std::vector<Note> Notes();
  void ClearNotes();
  void SetReaction(Reaction reaction);
  // The focus window, as seen from the test thread.
  HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }

  std::unique_ptr<UiThread> ui_;
  HWND frame_ = 0;
  HWND bar_ = 0;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

}  // namespace pm::test::menu
