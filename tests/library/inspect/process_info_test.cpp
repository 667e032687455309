// The process information hook across processes: a notify process that loads libvimb.so starts
// the hook with the debugging program's triggers, and the platform runs ProcessInfoCallback in
// the target programs, which harvest their own process information about the window under the
// pointer.
#include <gtest/gtest.h>
#include <signal.h>
#include <vimb/vimb.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "inspect_fixture.h"
#include "support/wait.h"

namespace vimb::test {
namespace {

// Where the targets are: B's top-level window at (100, 400), 200 x 150, its child at
// (120, 420), 160 x 110, its leaf at (140, 440), 60 x 40; C's top-level window at (400, 400).
constexpr POINTL kOverB{110, 410};
constexpr POINTL kOverBChild{250, 500};
constexpr POINTL kOverBLeaf{150, 450};
constexpr POINTL kOverC{410, 410};
// Two more places in B's top-level window alone, far from kOverB and from each other.
constexpr POINTL kFarInB{290, 405};
constexpr POINTL kOtherInB{200, 540};

class ProcessInfoHookTest : public InspectTest {
 protected:
  void StartAll(int browsePointerId, bool withC = true) {
    b = StartTarget("B", 100, 400, true);
    if (withC) c = StartTarget("C", 400, 400);
    a = StartChild({"pinfo_notify", "A", std::to_string(browsePointerId)}, true);
    normalPointer = WinQueryPointer(HWND_DESKTOP);
    WaitNote(a, PINFO_STARTED, &next);
    ASSERT_EQ(a.report->result.load(), ULONG_PTR(TRUE)) << "ProcessInfoInit";
  }

  // The first input after ProcessInfoInit takes the window under the pointer silently. The
  // marker's note, which shows what the queries answered after it.
  InspectNote FirstInputOverB() {
    Move(kOverB.x, kOverB.y);
    TypeThrough(b, 'z');
    std::vector<InspectNote> notes = NotesUpToMarker(a, &next);
    EXPECT_TRUE(notes.empty()) << "the first input was notified";
    return a.report->notes[next - 1];
  }

  size_t MovesAtB() const { return b.report->Of(0, {WM_MOUSEMOVE}).size(); }

  Child a, b, c;
  ULONG next = 0;
  HPOINTER normalPointer = NULLHANDLE;
};

// What gdb says the address is in process pid.
std::string SymbolAt(pid_t pid, PVOID address) {
  char command[256];
  std::snprintf(command, sizeof command, "gdb -q -batch -p %d -ex 'info symbol %p' 2>/dev/null",
                int(pid), address);
  std::string out;
  if (FILE* p = popen(command, "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, p)) out += line;
    pclose(p);
  }
  return out;
}

// Whether process pid has libvimb.so mapped, as the host's loader shows it.
bool MapsLibrary(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libvimb.so") != std::string::npos) return true;
  return false;
}

TEST_F(ProcessInfoHookTest, F12OverAnotherProgramsWindowTakesItWithThatProgramsOwnInformation) {
  StartAll(0);
  EXPECT_FALSE(MapsLibrary(b.pid)) << "B is a program that knows nothing of the library";
  InspectNote first = FirstInputOverB();
  EXPECT_EQ(first.window, b.Window(0)) << "the silent first take";
  EXPECT_EQ(first.pid, b.report->pid);
  EXPECT_STREQ(first.text, "B");

  Key(VK_F12, true);
  InspectNote n = WaitNote(a, PINFO_SNAPSHOT, &next);
  Key(VK_F12, false);
  EXPECT_EQ(n.window, b.Window(0));
  EXPECT_EQ(n.pid, b.report->pid);
  EXPECT_EQ(n.ppid, b.report->ppid);
  EXPECT_EQ(n.tid, b.report->tid);
  EXPECT_STREQ(n.text, "B");
  EXPECT_STREQ(n.environment, b.report->environment);
  EXPECT_STREQ(n.path, b.report->path);
  EXPECT_EQ(std::string(n.path).find("inspect_target"), std::string::npos)
      << "the path holds the file name alone, not the arguments: " << n.path;
  EXPECT_NE(std::string(n.path).find("vimb_test_child"), std::string::npos) << n.path;
  // The procedure as B sees it, the whole 64-bit address, and in B it is B's window procedure.
  PVOID proc = reinterpret_cast<PVOID>(n.proc);
  EXPECT_EQ(proc, b.report->proc[0]);
  EXPECT_GT(reinterpret_cast<ULONG_PTR>(proc), ULONG_PTR(0xFFFFFFFFu));
  EXPECT_NE(SymbolAt(b.pid, proc).find("LoggingWindowProc"), std::string::npos)
      << SymbolAt(b.pid, proc);
  EXPECT_TRUE(MapsLibrary(b.pid)) << "the hook ran in B, so the platform loaded libvimb.so there";
  // The key that took the window never reached B; its release did.
  auto chars = b.report->Of(b.Window(0), {WM_CHAR});
  ASSERT_FALSE(chars.empty());
  for (const InspectMsg& m : chars)
    if (SHORT2FROMMP(m.mp2) == VK_F12) {
      EXPECT_TRUE(SHORT1FROMMP(m.mp1) & KC_KEYUP) << "B saw F12 go down";
    }
}

// The key goes to the program with the focus, whose hook knows nothing of a window of another
// program: the window's own program harvests it, and sees nothing of the request.
TEST_F(ProcessInfoHookTest, F12WithTheFocusInAnotherProgramStillTakesTheWindowsOwnInformation) {
  StartAll(0);
  FirstInputOverB();
  Click(kOverC.x, kOverC.y);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return c.report->Of(0, {WM_BUTTON1DOWN}).size() == 1; }));
  Move(kOverB.x, kOverB.y);
  TypeThrough(c, 'z');
  NotesUpToMarker(a, &next);
  size_t moves = MovesAtB();

  Key(VK_F12, true);
  InspectNote n = WaitNote(a, PINFO_SNAPSHOT, &next);
  Key(VK_F12, false);
  EXPECT_EQ(n.window, b.Window(0));
  EXPECT_EQ(n.pid, b.report->pid);
  EXPECT_EQ(n.ppid, b.report->ppid);
  EXPECT_EQ(n.tid, b.report->tid);
  EXPECT_STREQ(n.path, b.report->path);
  EXPECT_STREQ(n.environment, b.report->environment);
  EXPECT_STREQ(n.text, "B");
  EXPECT_EQ(reinterpret_cast<PVOID>(n.proc), b.report->proc[0]);
  TypeThrough(c, 'z');
  EXPECT_TRUE(NotesUpToMarker(a, &next).empty()) << "one snapshot for one press";
  EXPECT_EQ(MovesAtB(), moves) << "B saw the move that asked it to harvest";
  auto chars = c.report->Of(c.Window(0), {WM_CHAR});
  for (const InspectMsg& m : chars)
    if (SHORT2FROMMP(m.mp2) == VK_F12) {
      EXPECT_TRUE(SHORT1FROMMP(m.mp1) & KC_KEYUP) << "C saw F12 go down";
    }
}

TEST_F(ProcessInfoHookTest, F11BrowsesEveryNewWindowAndAClickSelectsWithoutTheTargetSeeingIt) {
  StartAll(101);
  FirstInputOverB();
  // Not browsing: the stop trigger passes through to the application. (Far enough from where
  // the click that selects will be, so that the two make no double click.)
  Click(kFarInB.x, kFarInB.y);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return b.report->Of(0, {WM_BUTTON1DOWN}).size() == 1; }));
  TypeThrough(b, 'z');
  NotesUpToMarker(a, &next);
  size_t moves = MovesAtB();

  Key(VK_F11, true);
  InspectNote toggled = WaitNote(a, PINFO_BROWSE_TOGGLED, &next);
  Key(VK_F11, false);
  EXPECT_EQ(toggled.window, b.Window(0));
  // The notify window's own move takes the window under the pointer at once.
  ULONG fromToggle = next - 1;
  InspectNote moved = WaitNote(a, PINFO_MOVED, &fromToggle);
  next = fromToggle;
  EXPECT_EQ(moved.window, b.Window(0));
  EXPECT_EQ(moved.pid, b.report->pid) << "the notify program's hook took B's window for B";
  EXPECT_TRUE(ShowsResourcePointer()) << "the browse pointer while browsing";

  // Moving within B notifies nothing more; the once trigger is ignored while browsing.
  Move(kOverB.x + 10, kOverB.y + 2);
  Move(kOverB.x + 20, kOverB.y + 5);
  Key(VK_F12, true);
  Key(VK_F12, false);
  TypeThrough(b, 'z');
  EXPECT_TRUE(NotesUpToMarker(a, &next).empty());

  Move(kOverC.x, kOverC.y);
  moved = WaitNote(a, PINFO_MOVED, &next);
  EXPECT_EQ(moved.window, c.Window(0));
  EXPECT_EQ(moved.pid, c.report->pid);
  EXPECT_STREQ(moved.text, "C");
  Move(kOverB.x, kOverB.y);
  moved = WaitNote(a, PINFO_MOVED, &next);
  EXPECT_EQ(moved.window, b.Window(0));
  EXPECT_EQ(moved.pid, b.report->pid);
  EXPECT_TRUE(ShowsResourcePointer());

  Click(kOverB.x, kOverB.y);
  InspectNote selected = WaitNote(a, PINFO_SELECTED, &next);
  EXPECT_EQ(selected.window, b.Window(0));
  EXPECT_EQ(selected.pid, b.report->pid);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), normalPointer);
  TypeThrough(b, 'z');
  EXPECT_EQ(MovesAtB(), moves) << "B saw the pointer move while browsing";
  EXPECT_EQ(b.report->Of(0, {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK}).size(), 3u)
      << "B saw part of the click that selected";
  EXPECT_TRUE(NotesUpToMarker(a, &next).empty());

  // Browsing is over: the next click is the application's again.
  Click(kOtherInB.x, kOtherInB.y);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return b.report->Of(0, {WM_BUTTON1DOWN}).size() == 2; }));
}

TEST_F(ProcessInfoHookTest, ChildLevelTakesTheDeepestWindowAndFrameLevelTheTopLevelOne) {
  StartAll(0, false);
  FirstInputOverB();
  struct Case {
    BOOL child;
    POINTL at;
    ULONG window;
    const char* text;
  } cases[] = {
      {TRUE, kOverBLeaf, 2, "B leaf"},
      {TRUE, kOverBChild, 1, "B child"},
      {FALSE, kOverBLeaf, 0, "B"},
      {TRUE, kOverB, 0, "B"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Command(a, kSetLevel, k.child), ULONG_PTR(k.child));
    Move(k.at.x, k.at.y);
    Key(VK_F12, true);
    InspectNote n = WaitNote(a, PINFO_SNAPSHOT, &next);
    Key(VK_F12, false);
    EXPECT_EQ(n.window, b.Window(k.window)) << k.text;
    EXPECT_STREQ(n.text, k.text);
    EXPECT_EQ(reinterpret_cast<PVOID>(n.proc), b.report->proc[k.window]) << k.text;
  }
}

TEST_F(ProcessInfoHookTest, SetBrowseShowsTheCallersPointerAndReleaseGivesTheDesktopBack) {
  StartAll(101, false);
  FirstInputOverB();
  EXPECT_FALSE(ShowsResourcePointer());
  EXPECT_EQ(Command(a, kSetBrowse, TRUE), ULONG_PTR(TRUE));
  WaitNote(a, PINFO_BROWSE_TOGGLED, &next);
  EXPECT_TRUE(ShowsResourcePointer());
  size_t moves = MovesAtB();
  Move(kOverB.x + 5, kOverB.y + 5);
  EXPECT_TRUE(ShowsResourcePointer()) << "the browse pointer stays while the pointer moves";

  EXPECT_EQ(Command(a, kRelease), ULONG_PTR(TRUE));
  WaitNote(a, PINFO_RELEASED, &next);
  size_t chars = b.report->Of(0, {WM_CHAR}).size();
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), normalPointer);
  // No hook any more: moves, clicks and F12 all reach B, and nothing is taken.
  Move(kOverB.x + 10, kOverB.y + 5);
  Click(kOverB.x + 10, kOverB.y + 5);
  Key(VK_F12, true);
  Key(VK_F12, false);
  TypeThrough(b, 'z');
  EXPECT_GT(MovesAtB(), moves);
  EXPECT_EQ(b.report->Of(0, {WM_BUTTON1DOWN}).size(), 1u);
  EXPECT_EQ(b.report->Of(0, {WM_CHAR}).size(), chars + 4) << "F12 and 'z', each down and up";
  EXPECT_TRUE(NotesUpToMarker(a, &next).empty());
}

TEST_F(ProcessInfoHookTest, WithoutTheHookStartedThePointerThatShowsStays) {
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, arrow));
  for (const char* call : {"release", "browse_on", "browse_off"}) {
    SCOPED_TRACE(call);
    pid_t pid = SpawnVimbProgram("vimb_so_child", {"pinfo_without_init", call});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitVimbChildWithoutReport(pid), 10 + FALSE) << "nothing to restore or notify";
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
  }
}

TEST_F(ProcessInfoHookTest, ABrowsePointerOfZeroKeepsThePointerThatShows) {
  StartAll(0, false);
  FirstInputOverB();
  HPOINTER before = WinQueryPointer(HWND_DESKTOP);
  Key(VK_F11, true);
  WaitNote(a, PINFO_BROWSE_TOGGLED, &next);
  Key(VK_F11, false);
  Move(kOverB.x + 5, kOverB.y + 5);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), before);
}

TEST_F(ProcessInfoHookTest, AHeldTriggerKeyLeavesPostedMessagesAloneAndFiresOnTheNextInput) {
  StartAll(0, false);
  FirstInputOverB();
  // F12 down as the system records it, with no input since that could fire it.
  BYTE keys[256];
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE));
  keys[VK_F12] |= 0x80;
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE));

  HWND target = b.Window(0);
  ASSERT_TRUE(WinPostMsg(target, WM_COMMAND, MPFROM2SHORT(77, CMDSRC_MENU), nullptr));
  ASSERT_TRUE(WinPostMsg(target, WM_SEM1, MPFROMLONG(0x10), nullptr));
  ASSERT_TRUE(WinPostMsg(target, WM_USER + 9, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(a.Window(0), WM_SEM1, MPFROMLONG(0x8000), nullptr));
  EXPECT_TRUE(pm::test::WaitUntil([&] {
    return b.report->Of(target, {WM_COMMAND, WM_SEM1, WM_USER + 9}).size() == 3;
  })) << "a posted message was swallowed";
  std::vector<InspectNote> notes = NotesUpToMarker(a, &next);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].bits, 0x8000u) << "the notify window's own semaphore";
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE));
  EXPECT_EQ(keys[VK_F12] & 0x80, 0x80) << "a posted message fired the trigger";

  Move(kOverB.x + 3, kOverB.y);
  InspectNote n = WaitNote(a, PINFO_SNAPSHOT, &next);
  EXPECT_EQ(n.window, target);
}

TEST_F(ProcessInfoHookTest, ANotifyProcessThatIsKilledTakesTheHookWithIt) {
  StartAll(101, false);
  FirstInputOverB();
  Key(VK_F11, true);
  WaitNote(a, PINFO_BROWSE_TOGGLED, &next);
  Key(VK_F11, false);
  size_t moves = MovesAtB();
  Move(kOverB.x + 5, kOverB.y);
  TypeThrough(b, 'z');
  ASSERT_EQ(MovesAtB(), moves) << "browsing did not swallow the move";

  kill(a.pid, SIGKILL);
  ASSERT_EQ(WaitVimbChild(a.pid), -1);
  EXPECT_TRUE(pm::test::WaitUntil([&] {
    Move(kOverB.x + 7, kOverB.y);
    return MovesAtB() > moves;
  })) << "the dead process's hook still swallows the pointer's moves";
  Click(kOverB.x + 7, kOverB.y);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return b.report->Of(0, {WM_BUTTON1DOWN}).size() == 1; }));
}

}  // namespace
}  // namespace vimb::test
