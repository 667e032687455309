/*
 * Starts child programs inside the test's desktop, waits for them and examines what they leave
 * behind: report boxes, beeps, trace text and files. A spawned pid stays in vimbChildren_ until a
 * wait has reaped it, and TearDown kills whatever is still listed. The box helpers find a report
 * by polling the desktop's windows, read its text and answer it with injected mouse input. The
 * scratch folder is made on first use and removed last.
 */
#include "vimb_desktop_test.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "support/wait.h"

extern char** environ;

namespace vimb::test {
namespace {

// A bare "NAME" has no '=', so find returns npos and substr keeps the whole entry.
std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// The test's environment with the child's changes applied.
constexpr char kReportTitle[] = "Utility .dll Error";

// Title, visibility and owning process must all match, because another child may show a box with
// the same title. `answered` is skipped so that a closing box isn't taken for the next one.
HWND FindReportBox(pid_t pid, HWND answered = NULLHANDLE) {
  HWND found = NULLHANDLE;
  HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND h = WinGetNextWindow(henum); h && !found; h = WinGetNextWindow(henum)) {
    char text[64] = {};
    WinQueryWindowText(h, sizeof text, text);
    PID owner = 0;
    TID thread = 0;
    if (h != answered && std::string(text) == kReportTitle && WinIsWindowVisible(h) &&
        WinQueryWindowProcess(h, &owner, &thread) && pid_t(owner) == pid)
      found = h;
  }
  WinEndEnumWindows(henum);
  return found;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  for (const std::string& change : changes) {
    std::string name = NameOf(change);
    // The inherited entry goes first, so a change replaces it instead of adding a duplicate:
    // "TMP=b" over "TMP=a" leaves only "TMP=b", and a bare "TMP" leaves none.
    std::erase_if(entries, [&](const std::string& e) { return NameOf(e) == name; });
    if (change.find('=') != std::string::npos) entries.push_back(change);
  }
  return entries;
}

}  // namespace

void VimbDesktopTest::TearDown() {
  // Children are killed and reaped before the desktop is torn down and the scratch folder deleted,
  // so they no longer use either.
  for (pid_t pid : vimbChildren_) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  vimbChildren_.clear();
  DesktopTest::TearDown();
  if (!scratch_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
    scratch_.clear();
  }
}

pid_t VimbDesktopTest::SpawnVimbProgram(const std::string& name,
                                        const std::vector<std::string>& args,
                                        const ChildStart& start) {
  std::string program = BinPath(name);
  // The spawn call wants arrays of mutable char pointers. These point into `program`, `copy` and
  // `environment`, which therefore must neither change nor go away before it returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = ChildEnvironment(start.environment);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order they were added, so a relative output path is
  // resolved against the new folder.
  if (!start.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
  if (!start.output.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, start.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself; a failed start leaves nothing to reap, so no pid
  // is listed.
  if (error != 0) return -1;
  vimbChildren_.push_back(pid);
  return pid;
}

int VimbDesktopTest::WaitVimbChild(pid_t pid, int timeoutMs) {
  int status = 0;
  bool ended = pm::test::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                   std::chrono::milliseconds(timeoutMs));
  if (!ended) return -1;
  // Once reaped, the pid may be reused by the system, so it must leave the list before TearDown
  // sends its kills. After a timeout it stays listed.
  std::erase(vimbChildren_, pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HWND VimbDesktopTest::WaitForReportBox(pid_t pid, HWND answered) {
  HWND box = NULLHANDLE;
  pm::test::WaitUntil([&] { return (box = FindReportBox(pid, answered)) != NULLHANDLE; },
                      std::chrono::seconds(20));
  return box;
}

bool VimbDesktopTest::ShowsReportBox(pid_t pid) {
  return FindReportBox(pid) != NULLHANDLE;
}

std::string VimbDesktopTest::BoxText(HWND box) {
  // Goes through the box's child windows from the top and takes the first one whose style marks it
  // as static text.
  for (HWND h = WinQueryWindow(box, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    if ((WinQueryWindowULong(h, QWL_STYLE) & 0x000f) != SS_TEXT) continue;
    char text[1024] = {};
    WinQueryWindowText(h, sizeof text, text);
    return text;
  }
  return "";
}

void VimbDesktopTest::ClickBoxButton(HWND box, ULONG button) {
  HWND hwnd = WinWindowFromID(box, button);
  ASSERT_TRUE(hwnd) << "the box has no button " << button;
  RECTL r;
  ASSERT_TRUE(WinQueryWindowRect(hwnd, &r));
  // The rectangle is in the button's own coordinates: 80 by 24 gives the middle (40, 12), which is
  // then mapped to the desktop, where the mouse input is injected.
  POINTL mid{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  ASSERT_TRUE(WinMapWindowPoints(hwnd, HWND_DESKTOP, &mid, 1));
  // The pointer arrives with no button down, then button 1 goes down and up, which makes one
  // click.
  EmuInjectMouse(mid.x, mid.y, 0);
  EmuInjectMouse(mid.x, mid.y, EMU_BUTTON1);
  EmuInjectMouse(mid.x, mid.y, 0);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

std::vector<EMUBEEP> VimbDesktopTest::BeepsOf(pid_t pid, ULONG afterSeq) {
  std::vector<EMUBEEP> all(EMU_BEEPLOG_SIZE);
  ULONG count = 0;
  EmuQueryBeepLog(afterSeq, all.data(), ULONG(all.size()), &count);
  // Cuts the buffer to the entries actually filled in before those of other processes are dropped.
  all.resize(count);
  std::erase_if(all, [&](const EMUBEEP& beep) { return pid_t(beep.pid) != pid; });
  return all;
}

int VimbDesktopTest::WaitVimbChildWithoutReport(pid_t pid, int timeoutMs) {
  int status = 0;
  bool ended = false, reported = false;
  pm::test::WaitUntil(
      [&] {
        // The exit is checked first, so a child that has ended isn't searched for a box.
        // `reported` can thus be true only for a running child, whose pid stays listed for
        // TearDown.
        ended = waitpid(pid, &status, WNOHANG) == pid;
        reported = !ended && ShowsReportBox(pid);
        return ended || reported;
      },
      std::chrono::milliseconds(timeoutMs));
  if (reported) return kReported;
  if (!ended) return -1;
  std::erase(vimbChildren_, pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string& VimbDesktopTest::ScratchFolder() {
  if (scratch_.empty()) {
    std::string pattern = ::testing::TempDir() + "vimb-" + DesktopName() + "-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` then holds the real name. On failure
    // scratch_ stays empty and the next call tries again.
    if (mkdtemp(pattern.data())) scratch_ = pattern;
    EXPECT_FALSE(scratch_.empty()) << "cannot make a scratch folder";
  }
  return scratch_;
}

ChildStart VimbDesktopTest::WithTmpInScratch() {
  return ChildStart{{"TMP=" + Os2Path(ScratchFolder())}, "", ""};
}

std::string VimbDesktopTest::MaskTimes(const std::string& text) {
  // The pattern also matches inside a longer word, so "SysTime 1234" becomes "SysTime T".
  static const std::regex stamp("Time -?[0-9]+");
  return std::regex_replace(text, stamp, "Time T");
}

std::vector<long> VimbDesktopTest::TimesIn(const std::string& text) {
  // The group keeps the sign and digits only: "Time 12 SysTime -3" yields 12 and -3.
  static const std::regex stamp("Time (-?[0-9]+)");
  std::vector<long> times;
  for (std::sregex_iterator it(text.begin(), text.end(), stamp), end; it != end; ++it)
    times.push_back(std::stol((*it)[1]));
  return times;
}

std::string VimbDesktopTest::Os2Path(const std::string& host) {
  CHAR path[CCHMAXPATH] = {};
  EXPECT_EQ(EmuOs2Path(host.c_str(), path, sizeof path), NO_ERROR) << host;
  return path;
}

std::string VimbDesktopTest::FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> VimbDesktopTest::FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code given, a folder that can't be opened yields no entries instead of an
  // exception. Directory order is unspecified, hence the sort.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vimb::test
