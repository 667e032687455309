// What the process information hook costs a routed input message while it is installed and not
// browsing: an injected pointer move routed to a window of another thread and taken there, with
// ProcessInfoCallback installed by ProcessInfoInit (the debugging program's three triggers)
// against the same with no hook, measured in one run.
#include <benchmark/benchmark.h>
#include <pm/pm.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "ratio_reporter.h"

namespace {

struct Bench {
  std::thread ui;
  HMQ uiQueue = 0;
  HWND notify = 0;
  HWND target = 0;
};

Bench& State() {
  static Bench bench;
  return bench;
}

void MoveOnce(LONG& x) {
  x = x == 20 ? 30 : 20;
  EmuInjectMouse(x, 20, 0);
  EmuWaitInputIdle(5000);
}

void BM_RoutedMoveNoHook(benchmark::State& state) {
  LONG x = 20;
  for (auto _ : state) MoveOnce(x);
}
BENCHMARK(BM_RoutedMoveNoHook)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RoutedMoveProcessInfoHook(benchmark::State& state) {
  HWND notify = State().notify;
  if (!ProcessInfoInit(notify, 0, WM_BUTTON1DOWN, 0, 0, 0, VK_F11, KC_VIRTUALKEY, 0, VK_F12,
                       KC_VIRTUALKEY)) {
    state.SkipWithError("ProcessInfoInit failed");
    return;
  }
  LONG x = 20;
  for (auto _ : state) MoveOnce(x);
  // The first move took the window under the pointer: the hook ran.
  if (ProcessInfoQueryWindow() != State().target) state.SkipWithError("the hook did not run");
  ProcessInfoRelease();
}
BENCHMARK(BM_RoutedMoveProcessInfoHook)->Repetitions(5)->ReportAggregatesOnly(true);

bool SetUp() {
  std::string name = "bench-pinfo-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  options.cMegabytes = 64;
  if (EmuCreateDesktop(&options) != NO_ERROR) return false;
  WinInitialize(0);
  // The window under the pointer, and the hook's notify window, on a thread that takes their
  // messages as a program does.
  std::promise<Bench> started;
  auto result = started.get_future();
  State().ui = std::thread([&started] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    Bench made;
    made.uiQueue = hmq;
    made.target = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "target", WS_VISIBLE | SS_TEXT, 0, 0,
                                  100, 100, 0, HWND_TOP, 1, nullptr, nullptr);
    made.notify = WinCreateWindow(HWND_OBJECT, WC_STATIC, "notify", 0, 0, 0, 0, 0, 0, HWND_TOP, 2,
                                  nullptr, nullptr);
    started.set_value(std::move(made));
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  Bench made = result.get();
  State().uiQueue = made.uiQueue;
  State().notify = made.notify;
  State().target = made.target;
  return made.uiQueue && made.notify && made.target;
}

void TearDown() {
  WinPostQueueMsg(State().uiQueue, WM_QUIT, nullptr, nullptr);
  State().ui.join();
  EmuEndDesktop(500);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!SetUp()) {
    std::fprintf(stderr, "bench_process_info_hook: no desktop\n");
    return 1;
  }
  pm::bench::RatioReporter reporter(
      {{"BM_RoutedMoveProcessInfoHook", "BM_RoutedMoveNoHook",
        "a routed pointer move with ProcessInfoCallback installed, not browsing, against no "
        "hook"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TearDown();
  return 0;
}
