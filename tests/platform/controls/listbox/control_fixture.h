// The fixture of the list box, multi-line entry field and rarer class tests: a desktop of its
// own, a thread that owns the controls and handles their messages (so that the test thread can
// inject input and wait for it to be taken), and an owner window on that thread that records
// what the controls send it and answers as a test tells it to.
#pragma once

#include <gtest/gtest.h>
#include <pm/pm.h>

#include <functional>
#include <future>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_fixture.h"

namespace pm::test {

inline constexpr ULONG kControlId = 42;

// A message the owner window received. For WM_DRAWITEM, `item` is the record as it arrived.
struct OwnerMessage {
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  OWNERITEM item{};
};

// How the owner answers a message: a result, or nullopt for WinDefWindowProc. WM_DRAWITEM
// reactions may change the record they are given.
using OwnerReaction = std::function<std::optional<MRESULT>(ULONG msg, MPARAM mp1, MPARAM mp2)>;

class OwnedControlTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `task` on the controls' thread and waits for it.
  void OnUi(const std::function<void()>& task);
  // Lets the controls' thread handle everything waiting for it, paints included.
  void Settle();
  // A control that is a child of the owner window and owned by it, made on the controls' thread.
  HWND Create(PCSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, PCSZ text = "",
              ULONG id = kControlId, PVOID ctlData = nullptr, PVOID presParams = nullptr);
  // WinSendMsg on the controls' thread.
  MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr);
  LONG SendLong(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return LONG(LONGFROMMR(Send(hwnd, msg, mp1, mp2)));
  }

  // What the owner received since the last ClearLog, only the messages in `msgs` (all when
  // empty).
  std::vector<OwnerMessage> OwnerLog(std::initializer_list<ULONG> msgs = {}) const;
  // The notification codes of the WM_CONTROL messages the owner received, in order.
  std::vector<USHORT> Notifications() const;
  void ClearLog();
  void SetOwnerReaction(OwnerReaction reaction);

  // Input, at window coordinates of `hwnd`; each waits until the input has been taken and the
  // controls have handled what followed.
  void Click(HWND hwnd, LONG x, LONG y, ULONG modifiers = 0);
  void DoubleClick(HWND hwnd, LONG x, LONG y);
  // A press and a release; `modifiers` are VK_SHIFT, VK_CTRL or VK_ALT held around it (as
  // virtual keys, 0 for none).
  void Key(ULONG vkey, ULONG chr = 0, ULONG modifier = 0, ULONG modifier2 = 0);
  void Type(const std::string& text);
  void WaitInput();

  // The colour of a pel of a window, at window coordinates (RGB).
  static uint32_t Pel(HWND hwnd, LONG x, LONG y);
  static uint32_t SysRgb(LONG sysColor);

  HWND owner_ = 0;

 private:
  static MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Main(std::promise<void>* started);

  std::thread thread_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  mutable std::mutex mutex_;
  std::vector<OwnerMessage> log_;
  OwnerReaction reaction_;
};

}  // namespace pm::test
