/*
 * Starts ipmd.exe on the test's desktop, finds its windows by walking the window tree and drives
 * them with injected input. SetUp has to run first, because it extends the PATH that StartIpmd
 * relies on and gives the test thread its message queue. The process id from StartIpmd leads to
 * the frame, the frame to the view and the view to its entry fields. Window handles are looked up
 * anew on each call; the fixture itself keeps just the anchor block and the queue.
 */
#include "tools/ipmd/ipmd_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/wait.h"

namespace pm::test {
namespace {

constexpr USHORT kHandlesViewId = 301;  // in the frame's client
// Generous: a debugger with an application under gdb on a loaded machine takes its time.
constexpr ULONG kInputTimeoutMs = 20000;

void CollectWindows(HWND parent, PID pid, std::vector<HWND>* found) {
  HENUM henum = WinBeginEnumWindows(parent);
  while (HWND hwnd = WinGetNextWindow(henum)) {
    PID owner = 0;
    TID tid = 0;
    if (WinQueryWindowProcess(hwnd, &owner, &tid) && owner == pid) found->push_back(hwnd);
    // Goes down whoever owns hwnd, since a window of `pid` may sit below one of another process.
    CollectWindows(hwnd, pid, found);
  }
  WinEndEnumWindows(henum);
}

}  // namespace

void IpmdTest::SetUp() {
  DesktopTest::SetUp();
  // The debugger is found along PATH by its bare name, as a debugging program finds it.
  std::string bin = BinPath("");
  // An unset PATH gives null, which must not reach the string concatenation. The test's folder
  // goes first so that its ipmd.exe is found before any other.
  const char* path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + (path ? path : "")).c_str(), 1);
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
}

void IpmdTest::TearDown() {
  // The reverse of SetUp: the queue goes before the anchor block it was made with.
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
  DesktopTest::TearDown();
}

PID IpmdTest::StartIpmd(const std::string& arguments) {
  // The block is the program's name, a zero, the arguments and two more zeros, the last ending the
  // block.
  std::string block = std::string("ipmd.exe") + '\0' + arguments + '\0' + '\0';
  char failed[CCHMAXPATH] = {};
  RESULTCODES result{};
  APIRET rc =
      DosExecPgm(failed, sizeof failed, EXEC_ASYNC, block.c_str(), nullptr, &result, "ipmd.exe");
  EXPECT_EQ(rc, NO_ERROR) << failed;
  // After EXEC_ASYNC codeTerminate holds the new process's id, not a termination code.
  return rc == NO_ERROR ? result.codeTerminate : 0;
}

HWND IpmdTest::WaitForIpmdFrame(PID pid) {
  HWND frame = NULLHANDLE;
  WaitUntil([&] {
    for (HWND hwnd : WindowsOf(pid)) {
      char cls[16] = {};
      WinQueryClassName(hwnd, sizeof cls, cls);
      // "#1" is the class name of WC_FRAME, as "#6" below is that of WC_ENTRYFIELD.
      if (std::string(cls) == "#1" && Text(hwnd).starts_with("IPMD") && WinIsWindowVisible(hwnd))
        frame = hwnd;
    }
    return frame != NULLHANDLE;
  });
  return frame;
}

HWND IpmdTest::HandlesView(HWND frame) {
  return WinWindowFromID(WinWindowFromID(frame, FID_CLIENT), kHandlesViewId);
}

std::vector<HWND> IpmdTest::HandleFields(HWND view) {
  std::vector<std::pair<LONG, HWND>> fields;
  HENUM henum = WinBeginEnumWindows(view);
  while (HWND hwnd = WinGetNextWindow(henum)) {
    char cls[16] = {};
    WinQueryClassName(hwnd, sizeof cls, cls);
    SWP swp{};
    // PM's y grows upwards, so the negated y sorts the top row first: rows at 40, 20 and 0 become
    // -40, -20 and 0.
    if (std::string(cls) == "#6" && WinQueryWindowPos(hwnd, &swp)) fields.push_back({-swp.y, hwnd});
  }
  WinEndEnumWindows(henum);
  std::sort(fields.begin(), fields.end());
  std::vector<HWND> out;
  for (const auto& f : fields) out.push_back(f.second);
  return out;
}

std::vector<HWND> IpmdTest::WindowsOf(PID pid) {
  std::vector<HWND> found;
  CollectWindows(HWND_DESKTOP, pid, &found);
  return found;
}

std::string IpmdTest::Text(HWND hwnd) {
  char text[256] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

std::string IpmdTest::Hex(HWND hwnd) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hwnd));
  return text;
}

void IpmdTest::Click(HWND hwnd, LONG dx, LONG dy) {
  RECTL rect{};
  ASSERT_TRUE(WinQueryWindowRect(hwnd, &rect));
  // Each coordinate falls back to the centre on its own: dx 5 with dy -1 clicks 5 from the left at
  // half height.
  POINTL at{dx >= 0 ? dx : rect.xRight / 2, dy >= 0 ? dy : rect.yTop / 2};
  ASSERT_TRUE(WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1));
  ASSERT_EQ(EmuInjectMouse(at.x, at.y, EMU_BUTTON1), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(at.x, at.y, 0), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(kInputTimeoutMs), NO_ERROR);
}

void IpmdTest::Press(ULONG vkey) {
  ASSERT_EQ(EmuInjectKey(vkey, 0, 0, TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(vkey, 0, 0, FALSE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(kInputTimeoutMs), NO_ERROR);
}

}  // namespace pm::test
