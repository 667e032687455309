#include "hook_fixture.h"

#include <vimb/vimbhook.h>

#include <cstdlib>

#include "support/wait.h"

namespace vimb::test {

using pm::test::ChildLog;
using pm::test::WaitUntil;

void ClientHookTest::SetUp() {
  VimbDesktopTest::SetUp();
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  ASSERT_TRUE(hmq_);
}

void ClientHookTest::TearDown() {
  if (hmq_) WinDestroyMsgQueue(hmq_);
  if (hab_) WinTerminate(hab_);
  VimbDesktopTest::TearDown();
}

HookClientLog* ClientHookTest::StartClient(const std::string& name,
                                           const std::vector<std::string>& args, pid_t* pid) {
  HookClientLog* log = CreateHookLog(name);
  if (!log) return nullptr;
  std::vector<std::string> all{args.front(), name};
  all.insert(all.end(), args.begin() + 1, args.end());
  pid_t child = SpawnVimbProgram("vimb_hook_child", all);
  if (pid) *pid = child;
  if (child <= 0 || !WaitUntil([&] { return log->ready.load() != 0; }, std::chrono::seconds(20)))
    return nullptr;
  // A mode's thread sets its hook after HookModeInit has returned, and tells of the new mode
  // right after: input from then on is the mode's.
  if (args.front() == "hook_client" && log->started && !SemArrived(log, HOOK_SEM_CHANGED))
    return nullptr;
  return log;
}

ChildLog* ClientHookTest::StartTarget(const std::string& name, LONG x, bool focus) {
  ChildLog* log = pm::test::CreateChildLog(name);
  if (!log) return nullptr;
  std::vector<std::string> args{"input_window", name, std::to_string(x), "100", "200", "200"};
  if (focus) args.push_back("focus");
  if (SpawnChild(args) <= 0 || !WaitUntil([&] { return log->ready.load() != 0; })) return nullptr;
  if (focus && !WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == log->hwnd; })) return nullptr;
  return log;
}

void ClientHookTest::Send(HookClientLog* log, ULONG command) {
  EXPECT_TRUE(WinPostMsg(log->owner, command, nullptr, nullptr));
}

void ClientHookTest::Query(HookClientLog* log) {
  ULONG before = log->queries.load();
  Send(log, kHookQuery);
  EXPECT_TRUE(WaitUntil([&] { return log->queries.load() > before; }));
}

bool ClientHookTest::SemArrived(HookClientLog* log, ULONG bit) {
  return WaitUntil([&] { return (log->semBits.load() & bit) != 0; }, std::chrono::seconds(10));
}

void ClientHookTest::Press(ULONG vk, ULONG chr, const std::vector<ULONG>& held) {
  for (ULONG h : held) EmuInjectKey(h, 0, 0, TRUE);
  EmuInjectKey(vk, 0, chr, TRUE);
  EmuInjectKey(vk, 0, chr, FALSE);
  for (auto it = held.rbegin(); it != held.rend(); ++it) EmuInjectKey(*it, 0, 0, FALSE);
  EXPECT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

void ClientHookTest::Click(const ChildLog* target) {
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(target->hwnd, &swp));
  LONG x = swp.x + swp.cx / 2;
  LONG y = swp.y + swp.cy / 2;
  EmuInjectMouse(x, y, 0);
  EmuInjectMouse(x, y, EMU_BUTTON1);
  EmuInjectMouse(x, y, 0);
  EXPECT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

bool ClientHookTest::IsKeyOrClick(ULONG msg) {
  return msg == WM_CHAR || msg == WM_BUTTON1DOWN || msg == WM_BUTTON1UP;
}

std::vector<QMSG> ClientHookTest::KeysAndClicks(const ChildLog* target) {
  std::vector<QMSG> out;
  for (ULONG i = 0; i < target->count.load(); ++i) {
    const pm::test::LoggedMsg& m = target->msgs[i];
    if (IsKeyOrClick(m.msg)) out.push_back(QMSG{m.hwnd, m.msg, m.mp1, m.mp2, m.time, {}, 0});
  }
  return out;
}

std::vector<QMSG> ClientHookTest::KeysAndClicks(const HookClientLog* log) {
  std::vector<QMSG> out;
  for (ULONG i = 0; i < log->count.load(); ++i)
    if (IsKeyOrClick(log->captured[i].qmsg.msg)) out.push_back(log->captured[i].qmsg);
  return out;
}

std::string ClientHookTest::Typed(const std::vector<QMSG>& msgs) {
  std::string text;
  for (const QMSG& m : msgs) {
    USHORT fs = SHORT1FROMMP(m.mp1);
    if (m.msg == WM_CHAR && (fs & KC_CHAR) && !(fs & KC_KEYUP)) text += char(SHORT1FROMMP(m.mp2));
  }
  return text;
}

QMSG CharMessage(HWND hwnd, CHAR chr, bool up) {
  USHORT fs = USHORT(KC_CHAR | (up ? KC_KEYUP | KC_PREVDOWN : 0));
  return QMSG{hwnd, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(USHORT(chr), 0), 0, {}, 0};
}

}  // namespace vimb::test
