/*
 * Starts programs as child processes, injects mouse and key input into them, and reads the outcome
 * from their windows, their profile and the screen. SetUp has to come first, since the profile
 * calls need its anchor block and Folder its temporary root. Spawn notes each child in spawned_,
 * WaitExit strikes out those that ended, and TearDown kills the rest. StartZoravent fills the
 * handles that ExitZoravent and the readers of the Information dialog work on. The input methods
 * end by waiting until the input is taken; effects that come later are polled for with WaitFor.
 */
#include "zoravent_fixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/wait.h"

extern char** environ;

namespace zoravent::test {
namespace {

constexpr ULONG kInputTimeoutMs = 10000;

// A failed assertion returns from this helper alone: the test is marked as failed, but the calling
// method runs on.
void WaitInput() {
  ASSERT_EQ(EmuWaitInputIdle(kInputTimeoutMs), ULONG(NO_ERROR));
}

}  // namespace

void ZoraventTest::SetUp() {
  DesktopTest::SetUp();
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  ASSERT_TRUE(hmq_);
  // mkdtemp writes the final name over the X's, so this must be a writable array. root_ is set
  // only once the folder exists, and TearDown removes nothing while it is empty.
  char pattern[] = "/tmp/zoravent-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  root_ = pattern;
}

void ZoraventTest::TearDown() {
  // All are killed before the first is waited for, so they end side by side, and all are gone
  // before their folders are removed. The list must hold only children not yet waited for, as the
  // system may give a reaped pid to another process.
  for (pid_t pid : spawned_) kill(pid, SIGKILL);
  for (pid_t pid : spawned_) waitpid(pid, nullptr, 0);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
  DesktopTest::TearDown();
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

std::string ZoraventTest::Folder(const std::string& name) {
  std::string path = root_ + "/" + name;
  std::filesystem::create_directories(path);
  return path;
}

pid_t ZoraventTest::Spawn(const std::vector<std::string>& argv, const std::string& folder) {
  // posix_spawn wants writable char pointers. Those in args point into the strings of this copy,
  // which must stay unchanged until the spawn is done.
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  args.reserve(copy.size() + 1);
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of folder happens in the child; the test's own working folder stays as it is.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  int rc = copy[0].find('/') == std::string::npos
               ? posix_spawnp(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ)
               : posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  spawned_.push_back(pid);
  return pid;
}

int ZoraventTest::WaitExit(pid_t pid, int timeoutMs) {
  int status = 0;
  bool ended = WaitFor(
      [&] {
        pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || r < 0;
      },
      timeoutMs);
  // A process that did not end in time stays in spawned_, so TearDown still kills it.
  if (!ended) return -1;
  std::erase(spawned_, pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ZoraventTest::StartZoravent(const std::string& folder, bool keepProfile) {
  // ReadSetting gives an empty string both without a profile and without the key, so a place
  // stored by an earlier run in this folder is kept. The value has to be written before the
  // program starts.
  if (!keepProfile && ReadSetting(folder, "LOC", "ZOR").empty())
    WriteSetting(folder, "LOC", "ZOR", "10,320");
  pid_ = Spawn({BinPath("zoravent")}, Folder(folder));
  ASSERT_GT(pid_, 0);
  // A fatal failure inside CloseAbout would only leave CloseAbout; the macro makes it end this
  // method too.
  ASSERT_NO_FATAL_FAILURE(CloseAbout());
  main_ = WaitTopLevel("Quenmarks' Zoravent", pid_);
  ASSERT_TRUE(main_);
  // These two are looked up once, without waiting, so they must exist by the time the main dialog
  // is visible.
  info_ = TopLevel("Zoravent Information", pid_);
  mode_ = TopLevel("Zoravent Mode", pid_);
  ASSERT_TRUE(info_ && mode_);
  // The action bar is the last thing the start-up adds before its loop.
  ASSERT_TRUE(WaitFor([&] { return WinWindowFromID(main_, FID_MENU) != 0; }));
  // The dialogs place themselves from messages they post; input to zoravent is taken only after
  // those, so once zoravent has taken a key, every dialog is in its place. A key and not a move
  // of the pointer: the main dialog may move away from under the pointer meanwhile, and the move
  // then goes to the window that is left there.
  ASSERT_TRUE(WaitFor([&] { return OwnerPid(WinQueryFocus(HWND_DESKTOP)) == pid_; }));
  Keys({VK_SHIFT});
  MoveTo(main_);
}

void ZoraventTest::CloseAbout() {
  HWND about = WaitTopLevel("About Zoravent", pid_);
  ASSERT_TRUE(about);
  // It shows before its loop gives it the focus, and a key that comes first goes elsewhere.
  ASSERT_TRUE(WaitFor([&] { return FocusIn(about); }));
  Keys({VK_ENTER});
}

void ZoraventTest::StartSampleApp() {
  samplePid_ = Spawn({BinPath("sampleapp")}, Folder("sampleapp"));
  ASSERT_GT(samplePid_, 0);
  sampleApp_ = WaitTopLevel("Sample Application", samplePid_);
  controls_ = WaitTopLevel("Sample Controls", samplePid_);
  ASSERT_TRUE(sampleApp_ && controls_);
}

// Alt+a reaches the menu only while the main dialog is active, hence the click on its title bar
// first. Needs main_ and pid_ from StartZoravent.
int ZoraventTest::ExitZoravent() {
  Activate(main_);
  Type({"Alt+a", "x"});
  return WaitExit(pid_);
}

HWND ZoraventTest::TopLevel(const std::string& title, pid_t pid) {
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  HWND found = 0;
  // found is tested before the next window is fetched, so the enumeration stops at the first match
  // in its order.
  for (HWND w; !found && (w = WinGetNextWindow(e));)
    if (Text(w) == title && (!pid || OwnerPid(w) == pid)) found = w;
  WinEndEnumWindows(e);
  return found;
}

HWND ZoraventTest::WaitTopLevel(const std::string& title, pid_t pid, int timeoutMs) {
  HWND found = 0;
  WaitFor(
      [&] {
        found = TopLevel(title, pid);
        return found && WinIsWindowVisible(found);
      },
      timeoutMs);
  // After a timeout found may hold a window that exists but is still hidden; that counts as none.
  return found && WinIsWindowVisible(found) ? found : 0;
}

std::string ZoraventTest::Text(HWND hwnd) {
  CHAR text[512] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

pid_t ZoraventTest::OwnerPid(HWND hwnd) {
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(hwnd, &pid, &tid);
  return pid_t(pid);
}

// A window's position is relative to its parent, so the corner is mapped from there to the
// desktop. A child at 10,20 sized 30 by 40 in a parent at 100,200 gives 110,220,140,260; the right
// and top edges lie just outside the window.
RECTL ZoraventTest::ScreenRect(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  POINTL corner{swp.x, swp.y};
  WinMapWindowPoints(WinQueryWindow(hwnd, QW_PARENT), HWND_DESKTOP, &corner, 1);
  return RECTL{corner.x, corner.y, corner.x + swp.cx, corner.y + swp.cy};
}

POINTL ZoraventTest::Centre(HWND hwnd) {
  RECTL r = ScreenRect(hwnd);
  return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

bool ZoraventTest::FocusIn(HWND hwnd) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  return focus && (focus == hwnd || WinIsChild(focus, hwnd));
}

bool ZoraventTest::CentredOnScreen(HWND hwnd) {
  POINTL centre = Centre(hwnd);
  // Halving whole numbers may lose a pel: on a screen 1024 wide, a window of 301 at x 361 has its
  // centre at (361 + 662) / 2 = 511, against 512.
  return std::abs(centre.x - WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2) <= 1 &&
         std::abs(centre.y - WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) / 2) <= 1;
}

void ZoraventTest::Move(LONG x, LONG y) {
  ASSERT_EQ(EmuInjectMouse(x, y, 0), ULONG(NO_ERROR));
  WaitInput();
}

// The pointer first goes there with no button down, then the button is pressed and let go at the
// same point.
void ZoraventTest::Click(LONG x, LONG y, ULONG button) {
  ASSERT_EQ(EmuInjectMouse(x, y, 0), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(x, y, button), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(x, y, 0), ULONG(NO_ERROR));
  WaitInput();
}

void ZoraventTest::Keys(std::initializer_list<ULONG> vkeys) {
  std::vector<ULONG> keys(vkeys);
  for (ULONG vk : keys) ASSERT_EQ(EmuInjectKey(vk, 0, 0, TRUE), ULONG(NO_ERROR));
  // The index is tested before it is lowered, so key 0 is released too and the unsigned count does
  // not wrap within the loop.
  for (size_t i = keys.size(); i-- > 0;)
    ASSERT_EQ(EmuInjectKey(keys[i], 0, 0, FALSE), ULONG(NO_ERROR));
  WaitInput();
}

// {"Alt+a", "x"} runs pmctl with key 'Alt+a' 'x'. The single quotes keep the shell from reading
// the names, so a name must not hold one itself.
void ZoraventTest::Type(const std::vector<std::string>& names) {
  std::string command = "'" + BinPath("pmctl") + "' key";
  for (const std::string& n : names) command += " '" + n + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  WaitInput();
}

void ZoraventTest::Activate(HWND frame) {
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  ASSERT_TRUE(title);
  ClickOn(title);
  ASSERT_TRUE(WaitFor([&] { return WinQueryActiveWindow(HWND_DESKTOP) == frame; }));
  WaitPainted(frame);
}

namespace {

// An enumeration yields only direct children, so each child is descended into in turn; a parent
// comes before its children.
void CollectTree(HWND hwnd, std::vector<HWND>* out) {
  out->push_back(hwnd);
  HENUM e = WinBeginEnumWindows(hwnd);
  for (HWND w; (w = WinGetNextWindow(e));) CollectTree(w, out);
  WinEndEnumWindows(e);
}

}  // namespace

void ZoraventTest::WaitPainted(HWND top) {
  std::vector<HWND> tree;
  CollectTree(top, &tree);
  // Windows destroyed since the tree was collected are passed over, or the wait could never end.
  // Windows created since are not looked at.
  auto clean = [&] {
    for (HWND w : tree)
      if (WinIsWindow(0, w) && WinQueryUpdateRect(w, nullptr)) return false;
    return true;
  };
  ASSERT_TRUE(WaitFor(clean));
  // A message sent to the tree's thread comes back only once it has finished the paint it was
  // in, if any.
  WinSendMsg(top, WM_QUERYDLGCODE, nullptr, nullptr);
  // The paint just finished may have made other parts of the tree invalid, so the check is
  // repeated.
  ASSERT_TRUE(WaitFor(clean));
}

bool ZoraventTest::WaitShown(HWND window, int timeoutMs) const {
  CHAR expected[16];
  // The comparison is by text, so the form must match the dialog's exactly: 0x1234 is awaited as
  // 0x00001234.
  std::snprintf(expected, sizeof expected, "0x%08lX", static_cast<unsigned long>(window));
  return WaitFor([&] { return InfoField(345) == expected; }, timeoutMs);
}

std::string ZoraventTest::WaitInfoField(USHORT id, const std::string& text) const {
  WaitFor([&] { return InfoField(id) == text; });
  // Read again whether or not the wait succeeded, so that a failing test reports the text really
  // shown.
  return InfoField(id);
}

std::vector<std::string> ZoraventTest::ListItems(HWND list) const {
  std::vector<std::string> items;
  // The text comes back through shared memory, which the list's process may write only once it
  // has been given the block.
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE))
    return items;
  // The block is given only to another process; this one has it already. An empty result can
  // therefore mean a failure here as well as an empty list.
  if (OwnerPid(list) != getpid() &&
      DosGiveSharedMem(block, PID(OwnerPid(list)), PAG_READ | PAG_WRITE)) {
    DosFreeMem(block);
    return items;
  }
  LONG count = WinQueryLboxCount(list);
  for (LONG i = 0; i < count; ++i) {
    auto* text = static_cast<PCHAR>(block);
    // Cleared for each item, so that one the list does not answer for comes out empty and not as
    // the text before it.
    text[0] = 0;
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, 4096), MPFROMP(text));
    items.emplace_back(text);
  }
  DosFreeMem(block);
  return items;
}

bool ZoraventTest::Checked(HWND button) {
  // Any state but unchecked counts, the indeterminate one of a three-state button included.
  return SHORT1FROMMR(WinSendMsg(button, BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

bool ZoraventTest::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  return pm::test::WaitUntil(condition, std::chrono::milliseconds(timeoutMs));
}

std::vector<uint32_t> ZoraventTest::Pels(const RECTL& rect) {
  std::vector<uint32_t> pels;
  HPS hps = WinGetScreenPS(HWND_DESKTOP);
  // In RGB mode GpiQueryPel returns colours and not indices into a colour table.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // Rows run from the bottom up, and the right and top edges are left out: a rectangle of 30 by 40
  // gives 1200 pels, the bottom left one first.
  for (LONG y = rect.yBottom; y < rect.yTop; ++y) {
    for (LONG x = rect.xLeft; x < rect.xRight; ++x) {
      POINTL p{x, y};
      pels.push_back(uint32_t(GpiQueryPel(hps, &p)));
    }
  }
  WinReleasePS(hps);
  return pels;
}

void ZoraventTest::WriteSetting(const std::string& folder, PCSZ app, PCSZ key, PCSZ value) {
  std::string path = Folder(folder) + "/ZORAVENT.INI";
  HINI hini = PrfOpenProfile(hab_, path.c_str());
  ASSERT_TRUE(hini) << path;
  EXPECT_TRUE(PrfWriteProfileString(hini, app, key, value));
  EXPECT_TRUE(PrfCloseProfile(hini));
}

std::string ZoraventTest::ReadSetting(const std::string& folder, PCSZ app, PCSZ key) {
  std::string path = Folder(folder) + "/ZORAVENT.INI";
  // Opening a profile that does not exist would create it, and a read must not leave a file
  // behind.
  if (!std::filesystem::exists(path)) return {};
  HINI hini = PrfOpenProfile(hab_, path.c_str());
  if (!hini) return {};
  CHAR value[64] = {};
  PrfQueryProfileString(hini, app, key, "", value, sizeof value);
  PrfCloseProfile(hini);
  return value;
}

// gdb stops the process while it is attached and lets it go on when the batch ends. The result
// holds whatever gdb prints to its standard output, so look for the symbol within it.
std::string ZoraventTest::SymbolAt(pid_t pid, const std::string& address) {
  std::string command = "gdb -q -nx -batch -p " + std::to_string(pid) + " -ex 'info symbol " +
                        address + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, p)) out += line;
    pclose(p);
  }
  return out;
}

}  // namespace zoravent::test
