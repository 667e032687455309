// The fixture of the button, static, entry field and scroll bar tests: a desktop of its own, a
// thread with a message queue that owns the controls (so that the test can inject input and wait
// for it as a user would act), and an owner window that paints itself in a colour of its own and
// notes every notification its controls send.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_fixture.h"

namespace pm::test {

inline constexpr uint32_t kOwnerRgb = 0x336699;  // what the owner paints its own area with

// A message the owner received from a control. For BN_PAINT the USERBUTTON's states are kept.
struct Note {
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG state = 0;
  ULONG stateOld = 0;
};

// One expected row: the message and its parameters.
struct Expected {
  ULONG msg;
  ULONG_PTR mp1;
  ULONG_PTR mp2;
};

// The messages the owner notes: what controls send or post to their owner.
inline const std::vector<ULONG> kNotifications = {WM_CONTROL, WM_COMMAND, WM_SYSCOMMAND,
                                                  WM_HELP,    WM_VSCROLL, WM_HSCROLL};

::testing::AssertionResult NotesAre(const std::vector<Note>& notes,
                                    const std::vector<Expected>& expected);

class ControlsTest : public DesktopTest {
 public:
  // The pels of a window's rectangle on the screen, rows bottom up, as RGB.
  static uint32_t PelAt(HWND hwnd, LONG x, LONG y);
  static std::vector<uint32_t> PelsOf(HWND hwnd, RECTL rect);
  static RECTL RectOf(HWND hwnd);
  static std::string TextOf(HWND hwnd);
  static LONG BeepCount();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `task` on the controls' thread and waits for it.
  void Run(const std::function<void()>& task);
  // A control, child and ownee of the owner window, created on the controls' thread.
  HWND Make(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id = 1,
            PVOID ctlData = nullptr, PVOID presParams = nullptr);
  MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr);
  void Focus(HWND hwnd);

  // Input as a user gives it, in the window's coordinates; each call waits until the input has
  // been handled (Settle).
  void MouseAt(HWND hwnd, LONG x, LONG y, ULONG buttons = 0);
  void Click(HWND hwnd, LONG x, LONG y);
  void DoubleClick(HWND hwnd, LONG x, LONG y);
  // A key with the modifiers given held around it (VK_SHIFT, VK_CTRL, VK_ALT).
  void Key(ULONG vkey, ULONG chr = 0, const std::vector<ULONG>& modifiers = {});
  void KeyDown(ULONG vkey, ULONG chr = 0);
  void KeyUp(ULONG vkey, ULONG chr = 0);
  void Type(std::string_view text);
  // Waits until every injected event has been handled, including what its handling posted,
  // and the windows have painted.
  void Settle();

  // The clipboard's CF_TEXT, read and written on the controls' thread.
  std::string Clipboard();
  void SetClipboard(const std::string& text);

  // What the owner noted, only the messages `msgs` (all notifications when empty).
  std::vector<Note> Notes(const std::vector<ULONG>& msgs = {}) const;
  void ClearNotes();
  // Waits until the owner has noted `count` messages `msg`.
  bool WaitForNotes(ULONG msg, size_t count = 1) const;
  // How the owner answers a notification; nullopt for the default. Runs on the controls'
  // thread.
  using Reaction = std::function<std::optional<MRESULT>(ULONG msg, MPARAM mp1, MPARAM mp2)>;
  void SetReaction(Reaction reaction);

  HWND owner_ = 0;

 private:
  static MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  void Main();

  std::thread thread_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  mutable std::mutex mutex_;
  std::vector<Note> notes_;
  Reaction reaction_;
  std::vector<ULONG> buttonsDown_;
};

}  // namespace pm::test
