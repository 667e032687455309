// The named mutex that a library takes on every allocation: an uncontended request and release,
// an open and close by name, and the whole open-or-create, request, release, close sequence of
// a caller that finds the mutex missing. Each reports `x_pthread`, its time per operation as a
// ratio against a pthread_mutex_lock/unlock pair measured in the same run.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <pm/pmdos.h>
#include <pm/pmemu.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kName[] = "\\SEM32\\BENCH\\MUTEX";

pthread_mutex_t gReference = PTHREAD_MUTEX_INITIALIZER;

void LockUnlockReference() {
  pthread_mutex_lock(&gReference);
  benchmark::ClobberMemory();
  pthread_mutex_unlock(&gReference);
}

// Nanoseconds per pthread lock/unlock pair: the best of a few rounds, measured once per run so
// that every ratio has the same reference whichever benchmarks the filter selects.
double ReferenceNs() {
  static const double ns = [] {
    constexpr int kRounds = 5;
    constexpr int kPairs = 2'000'000;
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      for (int i = 0; i < kPairs; ++i) LockUnlockReference();
      std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
      best = std::min(best, elapsed.count() / kPairs);
    }
    return best;
  }();
  return ns;
}

// Runs `op` once per iteration and reports its time as a ratio against the reference.
template <class Op>
void Measure(benchmark::State& state, Op op) {
  double reference = ReferenceNs();
  auto start = Clock::now();
  for (auto _ : state) op();
  std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  double perOp = elapsed.count() / double(state.iterations());
  state.counters["ns_per_op"] = perOp;
  state.counters["x_pthread"] = perOp / reference;
}

void Check(APIRET rc, benchmark::State& state, const char* what) {
  if (rc != NO_ERROR) state.SkipWithError(what);
}

void BM_PthreadMutexLockUnlock(benchmark::State& state) {
  Measure(state, LockUnlockReference);
}

void BM_NamedMutexRequestRelease(benchmark::State& state) {
  HMTX hmtx = 0;
  Check(DosCreateMutexSem(kName, &hmtx, 0, FALSE), state, "create");
  Measure(state, [&] {
    DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
    DosReleaseMutexSem(hmtx);
  });
  Check(DosCloseMutexSem(hmtx), state, "close");
}

void BM_NamedMutexOpenClose(benchmark::State& state) {
  // One handle stays open, so that every open finds the semaphore.
  HMTX keep = 0;
  Check(DosCreateMutexSem(kName, &keep, 0, FALSE), state, "create");
  Measure(state, [] {
    HMTX hmtx = 0;
    DosOpenMutexSem(kName, &hmtx);
    DosCloseMutexSem(hmtx);
  });
  Check(DosCloseMutexSem(keep), state, "close");
}

void BM_NamedMutexCreateUseClose(benchmark::State& state) {
  Measure(state, [] {
    HMTX hmtx = 0;
    if (DosOpenMutexSem(kName, &hmtx) == ERROR_SEM_NOT_FOUND)
      DosCreateMutexSem(kName, &hmtx, 0, FALSE);
    DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
    DosReleaseMutexSem(hmtx);
    DosCloseMutexSem(hmtx);
  });
}

BENCHMARK(BM_PthreadMutexLockUnlock);
BENCHMARK(BM_NamedMutexRequestRelease);
BENCHMARK(BM_NamedMutexOpenClose);
BENCHMARK(BM_NamedMutexCreateUseClose);

}  // namespace

int main(int argc, char** argv) {
  std::string name = "bench-mutex-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  if (EmuCreateDesktop(&options) != NO_ERROR) {
    std::fprintf(stderr, "bench_mutex_sem: cannot create desktop %s\n", name.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  EmuEndDesktop(0);
  return 0;
}
