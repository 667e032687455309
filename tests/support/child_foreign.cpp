// Child commands of the tests of pointers that cross processes: a victim with windows of every
// class the platform has, an attacker that aims the text of window parameters at the desktop's
// own tables, and a hostile client that sends and posts every message of the pointer table with
// pointers it has no business giving.
#include "support/child_foreign.h"

#include <pm/pm.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "kernel/arena.h"
#include "support/child_command.h"
#include "win/core.h"
#include "win/param_table.h"

namespace {

using namespace pm::test::foreign;

VictimInfo* gInfo = nullptr;

MRESULT EXPENTRY VictimProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case kEcho:
      return MRFROMLONG(LONGFROMMP(mp1) + 1);
    case kReport:
      gInfo->reports.fetch_add(1);
      return nullptr;
    case kDropBlock:
      DosFreeMem(PVOIDFROMMP(mp1));
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A program that takes its time over a position change: it reads the change only once the test
// lets it, long after whoever sent it gave up waiting (bounded, so that a failing test cannot
// leave it stuck).
MRESULT EXPENTRY SlowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_WINDOWPOSCHANGED || !gInfo->ready.load())
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  gInfo->slowWaiting.store(1);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!gInfo->release.load() && std::chrono::steady_clock::now() < until) DosSleep(2);
  auto* pair = static_cast<const SWP*>(PVOIDFROMMP(mp1));
  gInfo->seenNow = pair[0];
  gInfo->seenOld = pair[1];
  gInfo->seen.store(1);
  return nullptr;
}

void Collect(HWND parent) {
  HENUM henum = WinBeginEnumWindows(parent);
  while (HWND h = WinGetNextWindow(henum)) {
    if (gInfo->windowCount < kMaxVictimWindows) gInfo->windows[gInfo->windowCount++] = h;
    Collect(h);
  }
  WinEndEnumWindows(henum);
}

PID ProcessOf(HWND hwnd) {
  PID pid = 0;
  WinQueryWindowProcess(hwnd, &pid, nullptr);
  return pid;
}

}  // namespace

// foreign_victim: windows of every class of the platform below a frame's client of its own class,
// and a slow top-level window, all listed in VictimInfo; runs until the desktop ends.
PM_CHILD_COMMAND(foreign_victim) {
  gInfo = OpenVictimInfo();
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!gInfo || !hmq) return 3;
  if (!WinRegisterClass(hab, kVictimClass, VictimProc, 0, 0) ||
      !WinRegisterClass(hab, kSlowClass, SlowProc, 0, 0))
    return 4;
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER | FCF_VERTSCROLL;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kVictimClass, kVictimText, 0, 0,
                                  0, &client);
  if (!frame || !client) return 5;
  WinSetWindowPos(frame, HWND_TOP, 50, 50, 700, 500, SWP_MOVE | SWP_SIZE);
  const PSZ classes[] = {WC_COMBOBOX, WC_BUTTON,    WC_MENU,        WC_STATIC,     WC_ENTRYFIELD,
                         WC_LISTBOX,  WC_SCROLLBAR, WC_TITLEBAR,    WC_MLE,        WC_APPSTAT,
                         WC_KBDSTAT,  WC_PECIC,     WC_DBE_KKPOPUP, WC_SPINBUTTON, WC_CONTAINER,
                         WC_SLIDER,   WC_VALUESET,  WC_NOTEBOOK};
  LONG x = 5;
  for (PSZ cls : classes) {
    HWND h = WinCreateWindow(client, cls, "text", WS_VISIBLE, x, 10, 30, 60, client, HWND_TOP,
                             USHORT(x), nullptr, nullptr);
    if (!h) return 6;
    if (cls == WC_LISTBOX) {
      gInfo->listbox = h;
      WinSendMsg(h, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(kFirstItem));
    }
    x += 35;
  }
  HWND slow = WinCreateWindow(HWND_DESKTOP, kSlowClass, "slow", WS_VISIBLE, 10, 600, 80, 60,
                              NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  if (!slow) return 7;
  gInfo->pid = ProcessOf(frame);
  gInfo->frame = frame;
  gInfo->client = client;
  gInfo->slow = slow;
  gInfo->windows[gInfo->windowCount++] = frame;
  Collect(frame);
  gInfo->ready.store(1);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}

// attack_window_params HWND: asks the window for its text with WM_QUERYWINDOWPARAMS, the record
// in shared memory given to the window's process but its text aimed at the desktop's header and
// tables, and with the record itself there. Exit code 0 when every send was refused with
// PMERR_INVALID_PARAMETERS; 10 + n when send n was not.
PM_CHILD_COMMAND(attack_window_params) {
  if (argc < 2) return 2;
  HWND target = HWND(std::strtoul(argv[1], nullptr, 0));
  HAB hab = WinInitialize(0);
  if (!hab || !WinCreateMsgQueue(hab, 0)) return 3;
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE) ||
      DosGiveSharedMem(block, ProcessOf(target), PAG_READ | PAG_WRITE))
    return 4;
  auto* wp = static_cast<WNDPARAMS*>(block);
  auto* header = reinterpret_cast<char*>(pm::kArenaAddress);
  char* tables[] = {header, reinterpret_cast<char*>(&pm::Header().lock),
                    reinterpret_cast<char*>(&pm::win::Root().windows),
                    reinterpret_cast<char*>(pm::Header().roots[0])};
  int n = 0;
  for (char* text : tables) {
    *wp = WNDPARAMS{WPM_TEXT, 256, text, 0, nullptr, 0, nullptr};
    if (WinSendMsg(target, WM_QUERYWINDOWPARAMS, MPFROMP(wp), nullptr) ||
        ERRORIDERROR(WinGetLastError(hab)) != PMERR_INVALID_PARAMETERS)
      return 10 + n;
    ++n;
  }
  if (WinSendMsg(target, WM_QUERYWINDOWPARAMS, MPFROMP(header), nullptr) ||
      ERRORIDERROR(WinGetLastError(hab)) != PMERR_INVALID_PARAMETERS)
    return 10 + n;
  return 0;
}

namespace {

// The pointers a hostile client gives: its own memory, the desktop's header and tables, places
// that straddle the end of a shared block or of the arena, and random ones.
std::vector<char*> BadPointers(char* own, char* block, std::mt19937_64& random) {
  auto* arena = reinterpret_cast<char*>(pm::kArenaAddress);
  size_t size = pm::Header().size;
  std::vector<char*> bad{own,
                         own + 100,
                         arena,
                         reinterpret_cast<char*>(&pm::Header().lock),
                         reinterpret_cast<char*>(&pm::win::Root().windows),
                         arena + size - 4};
  for (void* root : pm::Header().roots)
    if (root) bad.push_back(static_cast<char*>(root));
  for (size_t back : {1, 3, 7, 15}) bad.push_back(block + 4096 - back);
  for (int i = 0; i < 3; ++i) bad.push_back(arena + random() % size);
  for (int i = 0; i < 3; ++i) bad.push_back(reinterpret_cast<char*>(random()));
  bad.push_back(reinterpret_cast<char*>(uintptr_t(0x10)));
  return bad;
}

struct Attack {
  HAB hab;
  VictimInfo* info;

  void Try(HWND target, ULONG msg, MPARAM mp1, MPARAM mp2) {
    {
      pm::win::SendTimeout patience(2000);
      WinSendMsg(target, msg, mp1, mp2);
    }
    ++info->sends;
    if (ERRORIDERROR(WinGetLastError(hab)) == PMERR_INVALID_PARAMETERS) ++info->refusedSends;
    ++info->posts;
    if (!WinPostMsg(target, msg, mp1, mp2) &&
        ERRORIDERROR(WinGetLastError(hab)) == PMERR_INVALID_PARAMETERS)
      ++info->refusedPosts;
  }
};

// Rewrites the records of the shared block over and over while the receivers read them, between
// the bad pointer of the moment and a small number.
class Flipper {
 public:
  explicit Flipper(char* block) : block_(block), thread_([this] { Run(); }) {}
  ~Flipper() {
    stop_.store(true);
    thread_.join();
  }
  void Aim(char* p) { bad_.store(p); }

 private:
  void Run() {
    auto* small = reinterpret_cast<char*>(uintptr_t(0x10));
    std::memset(block_ + 2048, 'A', 2048);
    for (bool flip = false; !stop_.load(); flip = !flip) {
      char* p = flip ? bad_.load() : small;
      for (size_t at = 0; at + sizeof p <= 2048; at += sizeof p)
        std::memcpy(block_ + at, &p, sizeof p);
    }
  }

  char* block_;
  std::atomic<char*> bad_{nullptr};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The parameters of `m` with `p` in the place of `which` (1 or 2) and sizes that make the pointer
// count.
void Params(const pm::win::PointerMessage& m, int which, char* p, MPARAM* mp1, MPARAM* mp2) {
  using pm::win::Extent;
  *mp1 = nullptr;
  *mp2 = nullptr;
  if (m.mp2.extent == Extent::kShort2OfMp1) *mp1 = MPFROM2SHORT(0, 128);
  if (m.mp1.extent == Extent::kLongOfMp2) *mp2 = MPFROMLONG(128);
  if (m.msg == HM_DISPLAY_HELP) *mp2 = MPFROMLONG(HM_PANELNAME);
  (which == 1 ? *mp1 : *mp2) = MPFROMP(p);
}

}  // namespace

// hostile_client SEED: sends and posts every message of the pointer table to every window of
// the victim and to the desktop and object windows, with each bad pointer in each pointer
// parameter, and with records in shared memory whose inner pointers are bad. Counts in
// VictimInfo. Exit code 0 when its own memory came through untouched.
PM_CHILD_COMMAND(hostile_client) {
  if (argc < 2) return 2;
  VictimInfo* info = OpenVictimInfo();
  HAB hab = WinInitialize(0);
  if (!info || !hab || !WinCreateMsgQueue(hab, 0)) return 3;
  std::vector<HWND> targets(info->windows, info->windows + info->windowCount);
  targets.push_back(WinQueryDesktopWindow(hab, NULLHANDLE));
  targets.push_back(WinQueryObjectWindow(HWND_DESKTOP));
  PVOID shared = nullptr;
  if (DosAllocSharedMem(&shared, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE))
    return 4;
  auto* block = static_cast<char*>(shared);
  for (PID pid : {info->pid, ProcessOf(targets.back())})
    if (DosGiveSharedMem(block, pid, PAG_READ | PAG_WRITE)) return 5;
  char own[256];
  std::memset(own, 0x5A, sizeof own);
  std::mt19937_64 random(std::strtoull(argv[1], nullptr, 0));
  std::vector<char*> bad = BadPointers(own, block, random);
  Attack attack{hab, info};
  Flipper flipper(block);
  for (HWND target : targets) {
    for (const pm::win::PointerMessage& m : pm::win::PointerMessages()) {
      for (char* p : bad) {
        MPARAM mp1, mp2;
        for (int which : {1, 2}) {
          if ((which == 1 ? m.mp1 : m.mp2).extent == pm::win::Extent::kNone) continue;
          Params(m, which, p, &mp1, &mp2);
          attack.Try(target, m.msg, mp1, mp2);
        }
        if (!m.inner) continue;
        // The records themselves are good, in memory the receiver shares; every pointer-sized
        // place in them holds the bad pointer, or (changing all the while) a small number that
        // passes as a count and as nothing at all, and so does a parameter that is no record.
        flipper.Aim(p);
        auto place = [&](const pm::win::PointerParam& param, char* record) {
          return MPFROMP(param.extent == pm::win::Extent::kNone ? p : record);
        };
        mp1 = place(m.mp1, block);
        mp2 = place(m.mp2, block + 1024);
        attack.Try(target, m.msg, mp1, mp2);
      }
    }
  }
  info->attacked.store(1);
  for (unsigned char c : own)
    if (c != 0x5A) return 6;
  return 0;
}
