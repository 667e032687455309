// A WinSendMsg round trip between two processes of one desktop, against a raw futex ping-pong
// between the same two processes: the least any cross-process call pays for two wake-ups.
//
// The benchmark process hosts a desktop and starts itself again as the peer ("--peer ADDRESS"),
// which joins it, answers WM_USER on a window and echoes the ping-pong words in the arena.
#include <benchmark/benchmark.h>
#include <linux/futex.h>
#include <pm/pm.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kernel/desktop.h"
#include "kernel/lock.h"

// Measures a message sent to a window of another process and a bare futex exchange with that same
// process. main allocates a Shared block in the arena and passes its address in hex to the second
// copy of the program, whose main thread serves the window while another thread answers the futex
// words. The peer publishes its window handle once both exist, and main waits for that before the
// benchmarks run. Afterwards stop ends the echo thread, WM_QUIT ends the message loop, and the
// peer's exit status decides main's own.
extern char** environ;

namespace {

// Shared by the two processes, in the desktop arena (mapped at the same address in both).
struct Shared {
  std::atomic<uint32_t> ping;
  std::atomic<uint32_t> pong;
  std::atomic<uint32_t> stop;
  std::atomic<HWND> peerWindow;
};

Shared* gShared = nullptr;
HWND gPeer = NULLHANDLE;
double gFutexNsPerRoundTrip = 0;

void FutexWait(std::atomic<uint32_t>& word, uint32_t expected) {
  // The kernel sleeps only while the word still holds the expected value, so a change made just
  // before this call is not missed. The call can also return early, which is why callers load the
  // word again in a loop. FUTEX_PRIVATE_FLAG must stay out, because the word is shared between
  // processes.
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT, expected, nullptr, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

// ---- The peer process ----

MRESULT EXPENTRY EchoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The answer is the argument plus one, so the sender can check every reply.
  if (msg == WM_USER) return MRFROMLONG(LONGFROMMP(mp1) + 1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void EchoPingPong(Shared& s) {
  uint32_t seen = 0;
  for (;;) {
    uint32_t v;
    while ((v = s.ping.load()) == seen) {
      if (s.stop.load()) return;
      FutexWait(s.ping, seen);
    }
    // Checked again because the new value may be the extra increment that main makes at shutdown,
    // which is not a round to answer.
    if (s.stop.load()) return;
    seen = v;
    s.pong.store(v);
    FutexWake(s.pong);
  }
}

int RunPeer(const char* address) {
  auto* shared = reinterpret_cast<Shared*>(std::strtoull(address, nullptr, 16));
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq || !WinRegisterClass(hab, "Echo", EchoProc, 0, 0)) return 3;
  HWND w = WinCreateWindow(HWND_OBJECT, "Echo", nullptr, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                           nullptr, nullptr);
  if (!w) return 4;
  std::thread echo(EchoPingPong, std::ref(*shared));
  shared->peerWindow.store(w);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  // Returns only after main has set stop, which it does before posting WM_QUIT. The thread must be
  // joined here, since destroying a joinable std::thread ends the process.
  echo.join();
  WinTerminate(hab);
  return 0;
}

// ---- The benchmarks ----

void BM_FutexPingPong(benchmark::State& state) {
  // Goes on from the last value answered, since the library may call this function more than once.
  // If pong holds 41, the first round sends 42, which the peer has not seen, and waits until pong
  // is 42. Starting from a fixed number could repeat the peer's last value, and it would sleep on.
  uint32_t v = gShared->pong.load();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gShared->ping.store(++v);
    FutexWake(gShared->ping);
    uint32_t seen;
    while ((seen = gShared->pong.load()) != v) FutexWait(gShared->pong, seen);
  }
  std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  gFutexNsPerRoundTrip = took.count() / double(state.iterations());
}
BENCHMARK(BM_FutexPingPong);

void BM_WinSendMsgAcrossProcesses(benchmark::State& state) {
  ULONG i = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    MRESULT r = WinSendMsg(gPeer, WM_USER, MPFROMLONG(i), nullptr);
    if (LONGFROMMR(r) != i + 1) {
      state.SkipWithError("the peer gave a wrong answer");
      break;
    }
    ++i;
  }
  std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  if (gFutexNsPerRoundTrip > 0)
    state.counters["x_futex"] = took.count() / double(state.iterations()) / gFutexNsPerRoundTrip;
}
BENCHMARK(BM_WinSendMsgAcrossProcesses);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peer") == 0) return RunPeer(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (EmuCreateDesktop(nullptr) != NO_ERROR) {
    std::fprintf(stderr, "bench_send: cannot create a desktop\n");
    return 1;
  }
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  {
    pm::ArenaLock lock;
    gShared = pm::ArenaNew<Shared>();
  }
  char address[32];
  std::snprintf(address, sizeof address, "%llx", (unsigned long long)(uintptr_t)gShared);
  char self[] = "/proc/self/exe";
  char peerFlag[] = "--peer";
  char* peerArgv[] = {self, peerFlag, address, nullptr};
  pid_t peer = 0;
  if (posix_spawn(&peer, self, nullptr, nullptr, peerArgv, environ) != 0) {
    std::fprintf(stderr, "bench_send: cannot start the peer process\n");
    return 1;
  }
  // Allows the peer roughly ten seconds, 10,000 sleeps of 1 ms, and ends as soon as the handle is
  // not null.
  for (int i = 0; i < 10000 && !(gPeer = gShared->peerWindow.load()); ++i) usleep(1000);
  if (!gPeer) {
    std::fprintf(stderr, "bench_send: the peer process did not come up\n");
    kill(peer, SIGKILL);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // stop is set before ping changes, so an echo thread that sees the new ping also sees stop. The
  // increment matters as well as the wake: a thread that has checked stop but not yet gone to
  // sleep would miss the wake, and the changed word keeps it from sleeping.
  gShared->stop.store(1);
  gShared->ping.fetch_add(1);
  FutexWake(gShared->ping);
  WinPostMsg(gPeer, WM_QUIT, nullptr, nullptr);
  int status = 0;
  waitpid(peer, &status, 0);
  WinTerminate(hab);
  EmuEndDesktop(1000);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
