// The cost that an installed HK_INPUT hook which does nothing adds to each input message, as a
// ratio against the same input with no hook, measured in one run: once where hooks run (a thread
// taking input messages from its queue), and once for the whole road of an injected key through
// the router to a window of another thread.
#include <benchmark/benchmark.h>
#include <pm/pm.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "kernel/lock.h"
#include "ratio_reporter.h"
#include "win/core.h"

namespace {

// Counts its calls, so that the run can show the hook was called for every message.
uint64_t gHookCalls = 0;

BOOL EXPENTRY NoOpHook(HAB, PQMSG, ULONG) {
  ++gHookCalls;
  return FALSE;
}

MRESULT EXPENTRY QuietProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Bench {
  HAB hab = 0;
  HMQ hmq = 0;
  HWND hwnd = 0;
  std::thread ui;
  HMQ uiQueue = 0;
};

Bench& State() {
  static Bench bench;
  return bench;
}

// One input message put into the queue as the router puts it, and taken as a program takes it.
void TakeOneInput(Bench& b) {
  {
    pm::ArenaLock lock;
    pm::win::QueueRecord* q = pm::win::FindQueue(b.hmq);
    q->input = QMSG{b.hwnd, WM_MOUSEMOVE, MPFROM2SHORT(1, 1), nullptr, 0, {1, 1}, 0};
    q->hasInput = 1;
  }
  QMSG qmsg;
  WinPeekMsg(b.hab, &qmsg, 0, 0, 0, PM_REMOVE);
  benchmark::DoNotOptimize(qmsg);
}

void TypeOneKey() {
  EmuInjectKey(0, 0x1E, 'a', TRUE);
  EmuWaitInputIdle(5000);
}

// PFN is declared without parameters; the cast goes through the one function type that converts
// to every other without a warning.
PFN NoOpPfn() {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(NoOpHook));
}

class HookInstalled {
 public:
  explicit HookInstalled(HAB hab) : hab_(hab) {
    WinSetHook(hab_, NULLHANDLE, HK_INPUT, NoOpPfn(), 0);
  }
  ~HookInstalled() { WinReleaseHook(hab_, NULLHANDLE, HK_INPUT, NoOpPfn(), 0); }

 private:
  HAB hab_;
};

void BM_TakeInputNoHook(benchmark::State& state) {
  for (auto _ : state) TakeOneInput(State());
}
BENCHMARK(BM_TakeInputNoHook);

void BM_TakeInputNoOpHook(benchmark::State& state) {
  HookInstalled hook(State().hab);
  uint64_t before = gHookCalls;
  for (auto _ : state) TakeOneInput(State());
  if (gHookCalls - before < uint64_t(state.iterations()))
    state.SkipWithError("the hook was not called");
}
BENCHMARK(BM_TakeInputNoOpHook);

void BM_RoutedKeyNoHook(benchmark::State& state) {
  for (auto _ : state) TypeOneKey();
}
BENCHMARK(BM_RoutedKeyNoHook);

void BM_RoutedKeyNoOpHook(benchmark::State& state) {
  HookInstalled hook(State().hab);
  for (auto _ : state) TypeOneKey();
}
BENCHMARK(BM_RoutedKeyNoOpHook);

bool SetUp() {
  std::string name = "bench-input-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  options.cMegabytes = 64;
  if (EmuCreateDesktop(&options) != NO_ERROR) return false;
  Bench& b = State();
  b.hab = WinInitialize(0);
  b.hmq = WinCreateMsgQueue(b.hab, 0);
  WinRegisterClass(b.hab, "BenchWindow", QuietProc, 0, 0);
  b.hwnd = WinCreateWindow(HWND_OBJECT, "BenchWindow", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                           nullptr);
  // The window that routed keys go to, on a thread that takes them as a program does.
  std::promise<HMQ> started;
  auto queue = started.get_future();
  b.ui = std::thread([&started] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND focus = WinCreateWindow(HWND_DESKTOP, "BenchWindow", "", WS_VISIBLE, 0, 0, 10, 10, 0,
                                 HWND_TOP, 0, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, focus);
    started.set_value(hmq);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  b.uiQueue = queue.get();
  return b.hwnd != 0 && b.uiQueue != 0;
}

void TearDown() {
  Bench& b = State();
  WinPostQueueMsg(b.uiQueue, WM_QUIT, nullptr, nullptr);
  b.ui.join();
  EmuEndDesktop(500);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!SetUp()) {
    std::fprintf(stderr, "bench_input_hook: no desktop\n");
    return 1;
  }
  pm::bench::RatioReporter reporter(
      {{"BM_TakeInputNoOpHook", "BM_TakeInputNoHook",
        "a queue's input message taken, with a no-op HK_INPUT hook against none"},
       {"BM_RoutedKeyNoOpHook", "BM_RoutedKeyNoHook",
        "an injected key routed and taken, with a no-op HK_INPUT hook against none"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TearDown();
  return 0;
}
