// Posting and retrieving 1,000,000 messages in one thread, in batches that fill the queue,
// against std::deque push_back and pop_front of the same QMSG records.
#include <benchmark/benchmark.h>
#include <pm/pm.h>

#include <chrono>
#include <cstdio>
#include <deque>

namespace {

// Times one thread moving a million messages through its own queue and through a std::deque, in
// rounds of 1,000 in and 1,000 out. The deque benchmark is registered first and leaves its time
// per message in gDequeNsPerMessage, by which the message benchmark divides its own to give
// x_deque. main has to create the queue, the class and the window before the runs, since the posts
// go to gWindow.
constexpr int kMessages = 1000000;
// Also the queue size that main asks for, so the two must change together. It has to divide
// kMessages evenly, here into 1,000 rounds; otherwise more messages would pass than the count by
// which the time is divided.
constexpr int kBatch = 1000;

HAB gHab = NULLHANDLE;
HWND gWindow = NULLHANDLE;
double gDequeNsPerMessage = 0;

MRESULT EXPENTRY SinkProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

double NsPerMessage(std::chrono::steady_clock::time_point start, benchmark::State& state) {
  std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  // For example, 2 iterations that took 100,000,000 ns together give 50 ns per message.
  return took.count() / double(state.iterations()) / kMessages;
}

void BM_DequePushPop(benchmark::State& state) {
  std::deque<QMSG> queue;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ULONG sum = 0;
    for (int done = 0; done < kMessages; done += kBatch) {
      for (int i = 0; i < kBatch; ++i)
        queue.push_back(QMSG{gWindow, WM_USER, MPFROMLONG(i), nullptr, 0, {0, 0}, 0});
      for (int i = 0; i < kBatch; ++i) {
        sum += LONGFROMMP(queue.front().mp1);
        queue.pop_front();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  // The library may call this function several times with growing iteration counts; the figure of
  // the last call is the one that stays.
  gDequeNsPerMessage = NsPerMessage(start, state);
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DequePushPop)->Unit(benchmark::kMillisecond);

void BM_PostAndGetMessages(benchmark::State& state) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ULONG sum = 0;
    QMSG qmsg;
    for (int done = 0; done < kMessages; done += kBatch) {
      for (int i = 0; i < kBatch; ++i)
        if (!WinPostMsg(gWindow, WM_USER, MPFROMLONG(i), nullptr)) {
          state.SkipWithError("WinPostMsg failed");
          return;
        }
      for (int i = 0; i < kBatch; ++i) {
        WinGetMsg(gHab, &qmsg, NULLHANDLE, 0, 0);
        sum += LONGFROMMP(qmsg.mp1);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  // Still 0 when a filter left the deque benchmark out; no ratio is reported then.
  if (gDequeNsPerMessage > 0)
    state.counters["x_deque"] = NsPerMessage(start, state) / gDequeNsPerMessage;
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PostAndGetMessages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gHab = WinInitialize(0);
  if (!gHab || !WinCreateMsgQueue(gHab, kBatch) ||
      !WinRegisterClass(gHab, "Sink", SinkProc, 0, 0)) {
    std::fprintf(stderr, "bench_post: no message queue\n");
    return 1;
  }
  gWindow = WinCreateWindow(HWND_OBJECT, "Sink", nullptr, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                            nullptr, nullptr);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  WinTerminate(gHab);
  return 0;
}
