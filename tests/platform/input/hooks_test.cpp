// Hooks: input hooks in PM's order, in the thread that takes the message, across processes from
// a library the platform loads where the hook must run; journal record and playback hooks in
// the desktop host; and the hooks of a process that dies are released.
#include "input/hooks.h"

#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input/child_log.h"
#include "platform/input/ui_thread.h"
#include "platform/input_hookmod/hook_shared.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr ULONG kProbe = WM_USER + 5;
constexpr ULONG kRewritten = WM_USER + 6;

std::mutex gMutex;
std::vector<std::string> gCalls;

void Note(const char* who) {
  std::lock_guard guard(gMutex);
  gCalls.push_back(who);
}

std::vector<std::string> TakeCalls() {
  std::lock_guard guard(gMutex);
  return std::exchange(gCalls, {});
}

BOOL EXPENTRY QueueHook(HAB, PQMSG q, ULONG fs) {
  if (q->msg == kProbe && fs == PM_REMOVE) Note("queue");
  return FALSE;
}

BOOL EXPENTRY OldSystemHook(HAB, PQMSG q, ULONG) {
  if (q->msg == kProbe) Note("old system");
  return FALSE;
}

// Consumes the probe whose first parameter is 1, and turns the one with 2 into another message.
BOOL EXPENTRY NewSystemHook(HAB, PQMSG q, ULONG) {
  if (q->msg != kProbe) return FALSE;
  Note("new system");
  if (LONGFROMMP(q->mp1) == 2) q->msg = kRewritten;
  return LONGFROMMP(q->mp1) == 1;
}

// PFN is declared without parameters; the cast goes through the one function type that converts
// to every other without a warning.
PFN Pfn(PFNINPUTHOOK hook) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(hook));
}

// Posts a probe to a window and waits until the window has it (or a probe posted after it, for
// one that must not arrive).
void PostAndWait(UiThread& ui, HWND w, ULONG mp1, ULONG expect = kProbe) {
  size_t before = ui.Messages(w, {expect}).size();
  ASSERT_TRUE(WinPostMsg(w, kProbe, MPFROMLONG(mp1), nullptr));
  ASSERT_TRUE(WaitUntil([&] { return ui.Messages(w, {expect}).size() > before; }));
}

TEST_F(DesktopTest, InputHooksRunInPmOrderAndTheFirstTrueDropsTheMessage) {
  HAB hab = WinInitialize(0);
  UiThread ui, other;
  HWND w = ui.Create(HWND_DESKTOP, 0, 0, 10, 10);
  HWND elsewhere = other.Create(HWND_DESKTOP, 20, 0, 10, 10);
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_INPUT, Pfn(OldSystemHook), 0));
  BOOL queued = FALSE;
  ui.Run([&] { queued = WinSetHook(ui.Hab(), HMQ_CURRENT, HK_INPUT, Pfn(QueueHook), 0); });
  ASSERT_TRUE(queued);
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_INPUT, Pfn(NewSystemHook), 0));

  // Queue hooks first, then system hooks, the most recent first.
  PostAndWait(ui, w, 0);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"queue", "new system", "old system"}));
  // TRUE drops the message: no later hook and no window sees it.
  ASSERT_TRUE(WinPostMsg(w, kProbe, MPFROMLONG(1), nullptr));
  PostAndWait(ui, w, 0);
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{"queue", "new system", "queue", "new system", "old system"}));
  EXPECT_EQ(ui.Messages(w, {kProbe}).size(), 2u);
  // What a hook writes into the message is what the window gets.
  PostAndWait(ui, w, 2, kRewritten);
  TakeCalls();
  // A queue hook is only for its queue, and sent messages pass no hook.
  PostAndWait(other, elsewhere, 0);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"new system", "old system"}));
  WinSendMsg(w, kProbe, MPFROMLONG(0), nullptr);
  EXPECT_TRUE(TakeCalls().empty());

  ASSERT_TRUE(WinReleaseHook(hab, NULLHANDLE, HK_INPUT, Pfn(NewSystemHook), 0));
  ASSERT_TRUE(WinReleaseHook(hab, NULLHANDLE, HK_INPUT, Pfn(OldSystemHook), 0));
  PostAndWait(ui, w, 1);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"queue"}));
}

TEST_F(DesktopTest, EachInstallationIsReleasedOnItsOwn) {
  HAB hab = WinInitialize(0);
  UiThread ui;
  HWND w = ui.Create(HWND_DESKTOP, 0, 0, 10, 10);
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_INPUT, Pfn(OldSystemHook), 0));
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_INPUT, Pfn(OldSystemHook), 0));
  EXPECT_EQ(input::HookCount(HK_INPUT), 2u);
  PostAndWait(ui, w, 0);
  EXPECT_EQ(TakeCalls().size(), 2u);
  ASSERT_TRUE(WinReleaseHook(hab, NULLHANDLE, HK_INPUT, Pfn(OldSystemHook), 0));
  PostAndWait(ui, w, 0);
  EXPECT_EQ(TakeCalls().size(), 1u);
  ASSERT_TRUE(WinReleaseHook(hab, NULLHANDLE, HK_INPUT, Pfn(OldSystemHook), 0));
  EXPECT_FALSE(WinReleaseHook(hab, NULLHANDLE, HK_INPUT, Pfn(OldSystemHook), 0));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), ULONG(PMERR_INVALID_PARAMETERS));
  EXPECT_EQ(input::HookCount(HK_INPUT), 0u);
}

// The handle of the same slot in another life: what a handle kept too long looks like.
ULONG StaleHandle(ULONG handle) {
  return handle ^ 0x08000000;
}

TEST_F(DesktopTest, WinSetHookRefusesWhatItCannotDo) {
  HAB hab = WinInitialize(0);
  HMODULE pm = 0;
  ASSERT_EQ(DosQueryModuleHandle("PM", &pm), NO_ERROR);
  struct Case {
    const char* what;
    std::function<BOOL()> call;
    ERRORID error;
  } cases[] = {
      {"a hook type that is not run",
       [&] { return WinSetHook(hab, 0, HK_SENDMSG, Pfn(OldSystemHook), 0); },
       PMERR_INVALID_PARAMETERS},
      {"an unknown hook type", [&] { return WinSetHook(hab, 0, 99, Pfn(OldSystemHook), 0); },
       PMERR_INVALID_PARAMETERS},
      {"no procedure", [&] { return WinSetHook(hab, 0, HK_INPUT, nullptr, 0); },
       PMERR_INVALID_PARAMETERS},
      {"a module that does not hold the procedure",
       [&] { return WinSetHook(hab, 0, HK_INPUT, Pfn(OldSystemHook), pm); },
       PMERR_INVALID_PARAMETERS},
      {"a stale anchor block",
       [&] { return WinSetHook(StaleHandle(hab), 0, HK_INPUT, Pfn(OldSystemHook), 0); },
       PMERR_INVALID_HAB},
      {"a bad queue",
       [&] { return WinSetHook(hab, HMQ(0x40001234), HK_INPUT, Pfn(OldSystemHook), 0); },
       PMERR_INVALID_HMQ},
      {"the current queue of a thread without one",
       [&] { return WinSetHook(hab, HMQ_CURRENT, HK_INPUT, Pfn(OldSystemHook), 0); },
       PMERR_NO_MSG_QUEUE},
      {"releasing a hook that is not set",
       [&] { return WinReleaseHook(hab, 0, HK_INPUT, Pfn(OldSystemHook), 0); },
       PMERR_INVALID_PARAMETERS},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), c.error) << c.what;
  }
  EXPECT_EQ(input::HookCount(HK_INPUT), 0u);
}

// The processes of the cross-process tests: B shows a window and has the focus; A installs the
// hook from the test library, which the platform must load into B to run it there.
class CrossProcessHookTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    hookShared = HookSharedGet();
    ASSERT_NE(hookShared, nullptr);
    childLog = CreateChildLog("B");
    ASSERT_NE(childLog, nullptr);
  }

  void StartB() {
    pidB = SpawnChild({"input_window", "B", "200", "200", "100", "100", "focus"});
    ASSERT_GT(pidB, 0);
    ASSERT_TRUE(WaitUntil([&] { return childLog->ready.load() != 0; }));
    ASSERT_TRUE(WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == childLog->hwnd; }));
  }

  pid_t StartInstaller(const std::string& kind, LONG type, const std::string& expectPid = "") {
    std::vector<std::string> args{"install_hook", kind};
    if (!expectPid.empty()) args.push_back(expectPid);
    pid_t pid = SpawnChild(args);
    EXPECT_TRUE(WaitUntil([&] { return input::HookCount(type) == 1; })) << "no hook installed";
    return pid;
  }

  size_t CharsAtB() const { return childLog->Of({WM_CHAR}).size(); }

  HookShared* hookShared = nullptr;
  ChildLog* childLog = nullptr;
  pid_t pidB = 0;
};

TEST_F(CrossProcessHookTest, ASystemInputHookRunsInTheProcessThatTakesTheKey) {
  UiThread ui;
  HWND notify = ui.Create(HWND_DESKTOP, 0, 0, 10, 10);
  hookShared->watchMsg = WM_CHAR;
  hookShared->hwndNotify = notify;
  StartB();
  pid_t pidA = StartInstaller("input", HK_INPUT, std::to_string(pidB));
  ASSERT_EQ(EmuInjectMouse(250, 260, 0), NO_ERROR);  // over B's window
  ASSERT_EQ(EmuInjectKey(0, 0x10, 'q', TRUE), NO_ERROR);

  // A reads B's pid from the library's shared data, where the hook wrote it inside B.
  int status = WaitChildExit(pidA);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "A did not find B's pid in the shared data";
  EXPECT_EQ(hookShared->pid, PID(pidB));
  EXPECT_EQ(hookShared->tid, TID(1));
  EXPECT_EQ(hookShared->hwndUnder, childLog->hwnd);
  EXPECT_EQ(hookShared->procUnder, childLog->proc) << "the procedure as B sees it";
  EXPECT_STREQ(hookShared->textUnder, "B");
  EXPECT_EQ(hookShared->seen.hwnd, childLog->hwnd);
  EXPECT_EQ(SHORT1FROMMP(hookShared->seen.mp2), 'q');
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  EXPECT_TRUE(ui.WaitFor(notify, WM_SEM1)) << "the hook's post from B";
  EXPECT_TRUE(WaitUntil([&] { return CharsAtB() == 1; })) << "a hook answering FALSE passes it";
}

TEST_F(CrossProcessHookTest, AHookAnsweringTrueKeepsTheKeyAndDiesWithItsInstaller) {
  hookShared->watchMsg = WM_CHAR;
  hookShared->swallow = TRUE;
  StartB();
  pid_t pidA = StartInstaller("input", HK_INPUT);
  ASSERT_EQ(EmuInjectKey(0, 0x2D, 'x', TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(0, 0x2D, 'x', FALSE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  ASSERT_TRUE(WaitUntil([&] { return hookShared->inputCalls.load() == 2; }));
  EXPECT_EQ(CharsAtB(), 0u);

  kill(pidA, SIGKILL);
  WaitChildExit(pidA);
  ASSERT_TRUE(WaitUntil([] { return input::HookCount(HK_INPUT) == 0; })) << "hook outlived A";
  ASSERT_EQ(EmuInjectKey(0, 0x15, 'y', TRUE), NO_ERROR);
  ASSERT_TRUE(WaitUntil([&] { return CharsAtB() == 1; }));
  EXPECT_EQ(SHORT1FROMMP(childLog->Of({WM_CHAR})[0].mp2), 'y');
  EXPECT_EQ(hookShared->inputCalls.load(), 2u);
}

TEST_F(CrossProcessHookTest, AJournalRecordHookSeesInjectedInputInOrderInTheHost) {
  UiThread ui;
  HWND w = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  StartInstaller("record", HK_JOURNALRECORD);
  ASSERT_EQ(EmuInjectMouse(10, 20, 0), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(10, 20, EMU_BUTTON1), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(10, 20, 0), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(0, 0x1E, 'a', TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(0, 0x1E, 'a', FALSE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);

  struct Want {
    ULONG msg;
    USHORT chr;
  } want[] = {
      {WM_MOUSEMOVE, 0}, {WM_BUTTON1DOWN, 0}, {WM_BUTTON1UP, 0}, {WM_CHAR, 'a'}, {WM_CHAR, 'a'}};
  ASSERT_EQ(hookShared->recorded.load(), std::size(want)) << "clicks are not recorded, only input";
  for (size_t i = 0; i < std::size(want); ++i) {
    const QMSG& q = hookShared->records[i];
    EXPECT_EQ(q.msg, want[i].msg) << i;
    EXPECT_EQ(q.ptl.x, 10) << i;
    EXPECT_EQ(q.ptl.y, 20) << i;
    // The press made the window the focus window: the keys go there too.
    EXPECT_EQ(q.hwnd, w) << i;
    if (q.msg == WM_CHAR) {
      EXPECT_EQ(SHORT1FROMMP(q.mp2), want[i].chr) << i;
    }
  }
  EXPECT_EQ(SHORT1FROMMP(hookShared->records[4].mp1) & KC_KEYUP, KC_KEYUP);
  EXPECT_EQ(hookShared->recordPid, PID(getpid())) << "journal hooks run in the desktop host";
}

TEST_F(CrossProcessHookTest, AJournalHookThatDoesNotReturnIsReleasedAndInputGoesOn) {
  UiThread ui;
  HWND w = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  ui.Run([&] { WinSetFocus(HWND_DESKTOP, w); });
  hookShared->recordHang.store(1);
  StartInstaller("record", HK_JOURNALRECORD);
  testing::internal::CaptureStderr();
  ASSERT_EQ(EmuInjectKey(0, 0x1E, 'a', TRUE), NO_ERROR);
  EXPECT_TRUE(ui.WaitFor(w, WM_CHAR)) << "the key waits behind the hook";
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(input::HookCount(HK_JOURNALRECORD), 0u) << "the hook is still set";
  EXPECT_NE(err.find("the journal record hook at offset"), std::string::npos) << err;
  EXPECT_NE(err.find("of module PMINPUTHOOK did not return within"), std::string::npos) << err;
  hookShared->recordHang.store(0);
  ASSERT_EQ(EmuInjectKey(0, 0x1E, 'a', FALSE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  EXPECT_EQ(ui.Messages(w, {WM_CHAR}).size(), 2u);
  EXPECT_TRUE(WaitUntil([&] { return hookShared->recorded.load() == 1; }))
      << "the hook sees the first key, late, and no more";
}

TEST_F(CrossProcessHookTest, APlaybackHookReplacesInputWithItsDelays) {
  UiThread ui;
  HWND w = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  ui.Run([&] { WinSetFocus(HWND_DESKTOP, w); });
  // A click on the window, then three keys with a delay before the second.
  auto mouse = [](ULONG msg) { return QMSG{0, msg, nullptr, nullptr, 0, {20, 30}, 0}; };
  auto key = [](USHORT chr) {
    return QMSG{0, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT(chr, 0), 0, {0, 0}, 0};
  };
  const PlayStep steps[] = {{mouse(WM_BUTTON1DOWN), 0},
                            {mouse(WM_BUTTON1UP), 0},
                            {key('x'), 0},
                            {key('y'), 200},
                            {key('z'), 0}};
  for (const PlayStep& s : steps) hookShared->script[hookShared->steps++] = s;
  hookShared->hold.store(1);
  StartInstaller("playback", HK_JOURNALPLAYBACK);
  // Injected input waits in the system queue while the hook plays.
  ASSERT_EQ(EmuInjectKey(0, 0x10, 'q', TRUE), NO_ERROR);
  EXPECT_EQ(EmuWaitInputIdle(0), ULONG(ERROR_TIMEOUT));
  hookShared->hold.store(0);
  ASSERT_EQ(EmuWaitInputIdle(10000), NO_ERROR);

  EXPECT_EQ(hookShared->released.load(), 1u) << "the hook released itself after its last step";
  EXPECT_EQ(input::HookCount(HK_JOURNALPLAYBACK), 0u);
  auto clicks = ui.Messages(w, {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK});
  ASSERT_EQ(clicks.size(), 3u) << "a played press and release make a click";
  EXPECT_EQ(clicks[0].mp1, MPFROM2SHORT(20, 30));
  EXPECT_EQ(clicks[2].msg, ULONG(WM_BUTTON1CLICK));
  auto chars = ui.Messages(w, {WM_CHAR});
  std::string typed;
  for (const Received& r : chars) typed += char(SHORT1FROMMP(r.mp2));
  EXPECT_EQ(typed, "xyzq");
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_GE(chars[1].time - chars[0].time, 200u) << "the delay before y was waited";
}

}  // namespace
}  // namespace pm::test
