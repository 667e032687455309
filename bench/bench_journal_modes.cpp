// What the library's journal modes cost: per input message, a key routed and taken with input
// mode or record mode running against the same key with no mode, in one run; and the CPU time a
// running mode takes while nothing happens, over one second, against an idle desktop (it must
// be near zero: the mode's thread sleeps until there is something to do).
#include <benchmark/benchmark.h>
#include <vimb/vimb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <thread>

#include "bench_desktop.h"
#include "ratio_reporter.h"

namespace {

std::atomic<uint64_t> gCaptured{0};
std::atomic<bool> gEnded{false};

VOID APIENTRY Count(PQMSG, ULONG, PVOID) {
  gCaptured.fetch_add(1);
}

// A paused playback asks for nothing; should it ever, playback ends at once.
SHORT APIENTRY NothingToPlay(PQMSG, PULONG, ULONG, PVOID) {
  return -1;
}

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SEM1 && (LONGFROMMP(mp1) & HOOK_SEM_ENDED)) gEnded.store(true);
  if (msg == WM_CHAR) return MRFROMLONG(TRUE);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Bench {
  std::thread ui;
  HMQ uiQueue = 0;
  HWND owner = 0;
};

Bench& State() {
  static Bench bench;
  return bench;
}

template <typename Proc>
PFN AsPfn(Proc proc) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(proc));
}

// A journal mode for the length of one benchmark.
class Mode {
 public:
  explicit Mode(UCHAR mode) {
    if (mode == HOOKMODE_NONE) return;
    gEnded.store(false);
    PFN callback =
        mode == HOOKMODE_INPUT || mode == HOOKMODE_RECORD ? AsPfn(Count) : AsPfn(NothingToPlay);
    block_ = HookModeInit(State().owner, mode, NULLHANDLE, callback, 0, 0, 0, 0, nullptr);
    // The mode's thread sets the hook on its own; the first message it captures shows it set.
    if (block_ && (mode == HOOKMODE_INPUT || mode == HOOKMODE_RECORD)) {
      uint64_t before = gCaptured.load();
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (gCaptured.load() == before && std::chrono::steady_clock::now() < deadline) {
        EmuInjectKey(0, 0x1E, 'a', TRUE);
        EmuWaitInputIdle(5000);
      }
    }
  }
  ~Mode() {
    if (!block_) return;
    HookModeTerminate(block_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!gEnded.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Mode(const Mode&) = delete;
  Mode& operator=(const Mode&) = delete;
  explicit operator bool() const { return block_ != nullptr; }

 private:
  PHOOKMODEBLOCK block_ = nullptr;
};

void TypeOneKey() {
  EmuInjectKey(0, 0x1E, 'a', TRUE);
  EmuWaitInputIdle(5000);
}

constexpr uint64_t kCatchUpEvery = 32;

void CatchUp(uint64_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (gCaptured.load() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
}

void RoutedKeys(benchmark::State& state, UCHAR mode) {
  Mode running(mode);
  if (mode != HOOKMODE_NONE && !running) state.SkipWithError("the mode did not start");
  uint64_t before = gCaptured.load();
  uint64_t typed = 0;
  for (auto _ : state) {
    TypeOneKey();
    // Keys come far faster here than from a hand: the client's thread is let catch up, untimed,
    // before the mode's ring of 99 entries could overflow.
    if (mode != HOOKMODE_NONE && ++typed % kCatchUpEvery == 0) {
      state.PauseTiming();
      CatchUp(before + typed);
      state.ResumeTiming();
    }
  }
  if (mode != HOOKMODE_NONE) {
    // Every key reaches the client; give its thread the time to hand the last ones over.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gCaptured.load() - before < uint64_t(state.iterations()) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (gCaptured.load() - before < uint64_t(state.iterations()))
      state.SkipWithError("the client did not get every key");
  }
}

void BM_RoutedKeyNoMode(benchmark::State& state) {
  RoutedKeys(state, HOOKMODE_NONE);
}
void BM_RoutedKeyInputMode(benchmark::State& state) {
  RoutedKeys(state, HOOKMODE_INPUT);
}
void BM_RoutedKeyRecordMode(benchmark::State& state) {
  RoutedKeys(state, HOOKMODE_RECORD);
}
BENCHMARK(BM_RoutedKeyNoMode);
BENCHMARK(BM_RoutedKeyInputMode);
BENCHMARK(BM_RoutedKeyRecordMode);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The CPU time of the whole process (desktop host, program, mode thread) over one second in
// which nothing happens, as the benchmark's time.
void IdleSecond(benchmark::State& state, UCHAR mode) {
  Mode running(mode);
  if (mode != HOOKMODE_NONE && !running) state.SkipWithError("the mode did not start");
  for (auto _ : state) {
    double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    state.SetIterationTime(ProcessCpuSeconds() - before);
  }
}

void BM_IdleDesktop(benchmark::State& state) {
  IdleSecond(state, HOOKMODE_NONE);
}
void BM_IdleInputMode(benchmark::State& state) {
  IdleSecond(state, HOOKMODE_INPUT);
}
void BM_IdleRecordMode(benchmark::State& state) {
  IdleSecond(state, HOOKMODE_RECORD);
}
void BM_IdlePausedPlayback(benchmark::State& state) {
  IdleSecond(state, HOOKMODE_PAUSED);
}
BENCHMARK(BM_IdleDesktop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleInputMode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleRecordMode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePausedPlayback)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

bool SetUp() {
  if (!pm::bench::StartBenchDesktop("bench-journal")) return false;
  // The program whose window takes the keys, and owns the modes.
  std::promise<std::pair<HMQ, HWND>> started;
  auto ready = started.get_future();
  Bench& b = State();
  b.ui = std::thread([&started] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "BenchOwner", OwnerProc, 0, 0);
    HWND focus = WinCreateWindow(HWND_DESKTOP, "BenchOwner", "", WS_VISIBLE, 0, 0, 10, 10, 0,
                                 HWND_TOP, 0, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, focus);
    HWND owner = WinCreateWindow(HWND_OBJECT, "BenchOwner", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
    started.set_value({hmq, owner});
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  auto [queue, owner] = ready.get();
  b.uiQueue = queue;
  b.owner = owner;
  return queue && owner;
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
  if (!SetUp()) return 1;
  pm::bench::RatioReporter reporter(
      {{"BM_RoutedKeyInputMode", "BM_RoutedKeyNoMode",
        "an injected key routed and taken, with input mode running against no mode"},
       {"BM_RoutedKeyRecordMode", "BM_RoutedKeyNoMode",
        "an injected key routed and taken, with record mode running against no mode"},
       {"BM_IdleInputMode", "BM_IdleDesktop",
        "CPU time over an idle second, input mode running against an idle desktop"},
       {"BM_IdleRecordMode", "BM_IdleDesktop",
        "CPU time over an idle second, record mode running against an idle desktop"},
       {"BM_IdlePausedPlayback", "BM_IdleDesktop",
        "CPU time over an idle second, paused playback running against an idle desktop"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TearDown();
  return 0;
}
