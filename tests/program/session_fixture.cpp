/*
 * Gives session tests their environment, a helper process with known windows, and the input and
 * queries they share. SetUp puts PATH and IPMD_LOG into the environment, which spawned programs
 * inherit, so it must run before the first of them starts. StartTestWindows spawns the helper and
 * leaves the rest to WaitTestWindows, which fills the members that TestChild and TestReportLines
 * read. The box waiters look among the windows of pid_, so zoravent has to be running by then.
 */
#include "session_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "program/test_windows.h"

namespace zoravent::test {
namespace {

constexpr ULONG kTextRoom = 4096;

// Sends `msg` with mp2 pointing to a text buffer that the window's process may write.
std::string RemoteText(HWND hwnd, ULONG msg, MPARAM mp1) {
  // The pointer in mp2 reaches the other process unchanged, so the buffer must be shared memory;
  // DosGiveSharedMem works only on a block allocated with OBJ_GIVEABLE.
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, kTextRoom,
                        PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE))
    return {};
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(hwnd, &pid, &tid);
  std::string text;
  // A window of this process needs no give. If the give fails, the message is not sent and the
  // result is "".
  if (pid == PID(getpid()) || DosGiveSharedMem(block, pid, PAG_READ | PAG_WRITE) == NO_ERROR) {
    auto* buffer = static_cast<PCHAR>(block);
    // A window that ignores the message writes nothing; the terminator set here makes that read as
    // "".
    buffer[0] = 0;
    WinSendMsg(hwnd, msg, mp1, MPFROMP(buffer));
    text.assign(buffer, strnlen(buffer, kTextRoom));
  }
  DosFreeMem(block);
  return text;
}

// A file that does not exist yet gives no lines, which lets WaitTestWindows poll before the report
// is created.
std::vector<std::string> LinesOf(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The message of a message box: its longest static text.
std::string BoxMessage(HWND box) {
  std::string message;
  HENUM e = WinBeginEnumWindows(box);
  for (HWND w; (w = WinGetNextWindow(e));) {
    CHAR name[CLASSNAME_SIZE] = {};
    WinQueryClassName(w, sizeof name, name);
    CHAR text[512] = {};
    WinQueryWindowText(w, sizeof text, text);
    // "#5" is how WinQueryClassName names WC_STATIC, so button texts never count, however long.
    if (std::strcmp(name, "#5") == 0 && std::strlen(text) > message.size()) message = text;
  }
  WinEndEnumWindows(e);
  return message;
}

}  // namespace

void ZoraventSessionTest::SetUp() {
  ZoraventTest::SetUp();
  std::string bin = BinPath("ipmd.exe");
  bin = bin.substr(0, bin.rfind('/'));
  const char* path = std::getenv("PATH");
  // The directory goes in front, so a bare name is found here before any other place on PATH.
  setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  log_ = Folder("debugger") + "/breakpoints.log";
  setenv("IPMD_LOG", log_.c_str(), 1);
}

std::vector<std::string> ZoraventSessionTest::DebuggerLogLines() const {
  return LinesOf(log_);
}

void ZoraventSessionTest::StartTestWindows() {
  std::string report = Folder("test_windows") + "/report.txt";
  pid_t pid = Spawn({BinPath("zoravent_test_windows"), report}, Folder("test_windows"));
  ASSERT_GT(pid, 0);
  WaitTestWindows(pid, report);
}

void ZoraventSessionTest::WaitTestWindows(pid_t pid, const std::string& report) {
  testPid_ = pid;
  testReport_ = report;
  // The helper reports "ready" after creating its frames, so one lookup of the main frame is
  // enough afterwards.
  ASSERT_TRUE(WaitFor([&] {
    std::vector<std::string> lines = TestReportLines();
    return !lines.empty() && lines[0] == "ready";
  }));
  testWindows_ = TopLevel(kMainTitle, testPid_);
  ASSERT_TRUE(testWindows_);
}

HWND ZoraventSessionTest::TestChild(USHORT id) const {
  return WinWindowFromID(WinWindowFromID(testWindows_, FID_CLIENT), id);
}

std::vector<std::string> ZoraventSessionTest::TestReportLines() const {
  return LinesOf(testReport_);
}

std::string ZoraventSessionTest::MenuItemText(HWND menu, USHORT id) {
  return RemoteText(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, kTextRoom));
}

bool ZoraventSessionTest::MenuItemChecked(HWND menu, USHORT id) {
  return WinIsMenuItemChecked(menu, id);
}

// On a timeout this returns what the last lookup found: 0, or a box that exists but is not
// visible. Without a box `message` stays untouched.
HWND ZoraventSessionTest::WaitReportBox(std::string* message, int timeoutMs) const {
  HWND box = 0;
  WaitFor(
      [&] {
        box = TopLevel("Utility .dll Error", pid_);
        return box && WinIsWindowVisible(box);
      },
      timeoutMs);
  if (box && message) *message = BoxMessage(box);
  return box;
}

HWND ZoraventSessionTest::WaitNotificationBox(std::string* message, int timeoutMs) const {
  HWND box = 0;
  WaitFor(
      [&] {
        box = TopLevel("Zoravent Notification", pid_);
        return box && WinIsWindowVisible(box);
      },
      timeoutMs);
  if (box && message) *message = BoxMessage(box);
  return box;
}

void ZoraventSessionTest::AnswerBox(HWND box, USHORT button) {
  HWND pushButton = WinWindowFromID(box, button);
  ASSERT_TRUE(pushButton) << "the box has no button " << button;
  ClickOn(pushButton);
  // Waiting until the window is gone keeps a later title lookup from finding the box just
  // answered.
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(0, box); }));
}

void ZoraventSessionTest::TypeText(const std::string& text) {
  std::string command = "'" + BinPath("pmctl") + "' type -- '" + text + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_EQ(EmuWaitInputIdle(10000), ULONG(NO_ERROR));
}

void ZoraventSessionTest::Drag(POINTL from, POINTL to) {
  ASSERT_EQ(EmuInjectMouse(from.x, from.y, 0), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(from.x, from.y, EMU_BUTTON1), ULONG(NO_ERROR));
  // The last argument is the button state, so the button stays down through this midway move: from
  // (10,10) to (30,50) it passes (20,30).
  ASSERT_EQ(EmuInjectMouse((from.x + to.x) / 2, (from.y + to.y) / 2, EMU_BUTTON1), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(to.x, to.y, EMU_BUTTON1), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(to.x, to.y, 0), ULONG(NO_ERROR));
  ASSERT_EQ(EmuWaitInputIdle(10000), ULONG(NO_ERROR));
}

std::vector<HWND> ZoraventSessionTest::TreeOf(HWND hwnd) {
  std::vector<HWND> tree;
  HENUM e = WinBeginEnumWindows(hwnd);
  for (HWND w; (w = WinGetNextWindow(e));) {
    tree.push_back(w);
    std::vector<HWND> below = TreeOf(w);
    tree.insert(tree.end(), below.begin(), below.end());
  }
  WinEndEnumWindows(e);
  return tree;
}

std::string ZoraventSessionTest::Hex8(ULONG value) {
  CHAR text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

std::string ZoraventSessionTest::ClipboardText() const {
  if (!WinOpenClipbrd(hab_)) return {};
  auto* text = reinterpret_cast<PCSZ>(WinQueryClipbrdData(hab_, CF_TEXT));
  // Copied before the close, because the data belongs to the clipboard.
  std::string copy = text ? text : "";
  WinCloseClipbrd(hab_);
  return copy;
}

std::vector<pid_t> ZoraventSessionTest::ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child; in >> child;) {
    // A child that has ended waits for its parent as a zombie: it runs no more.
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or parentheses, so the last ')' counts: in
    // "42 (a b) S" it is at 7 and the state at 9. A child already gone gives an empty line and is
    // skipped.
    size_t paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z')
      children.push_back(child);
  }
  return children;
}

std::string ZoraventSessionTest::Os2Path(const std::string& host) {
  CHAR os2[CCHMAXPATH] = {};
  EXPECT_EQ(EmuOs2Path(host.c_str(), os2, sizeof os2), ULONG(NO_ERROR)) << host;
  return os2;
}

void ZoraventSessionTest::ChooseMenu(HWND frame, const std::vector<std::string>& keys) {
  Activate(frame);
  Type(keys);
}

}  // namespace zoravent::test
