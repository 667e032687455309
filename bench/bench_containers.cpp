// VIMB's balanced tree against std::multimap (inserting 100,000 random ULONG keys with 4 bytes of
// data each, and finding every one of them again), and its linked list against std::list
// (adding 10,000 records in front, and finding 1,000 keys among them). Every node of the tree
// and the list comes from the library's allocator. Reports each pair's ratio, measured in one
// run.
#include <benchmark/benchmark.h>
#include <vimb/vimb.h>

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "bench_desktop.h"
#include "ratio_reporter.h"

namespace {

constexpr size_t kTreeKeys = 100000;
constexpr size_t kListRecords = 10000;
constexpr size_t kListFinds = 1000;

std::vector<ULONG> RandomKeys(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<ULONG> keys(count);
  for (ULONG& key : keys) key = ULONG(rng());
  return keys;
}

const std::vector<ULONG>& TreeKeys() {
  static const std::vector<ULONG> keys = RandomKeys(kTreeKeys, 1);
  return keys;
}

// The same keys in another order, for the finds.
const std::vector<ULONG>& TreeProbes() {
  static const std::vector<ULONG> probes = [] {
    std::vector<ULONG> keys = TreeKeys();
    std::shuffle(keys.begin(), keys.end(), std::mt19937(2));
    return keys;
  }();
  return probes;
}

void BM_TreeInsert(benchmark::State& state) {
  for (auto _ : state) {
    PTREEHEADER tree = TreeCreate(LIST_KEY_ULONG, sizeof(ULONG), sizeof(ULONG));
    for (ULONG key : TreeKeys()) TreeNodeInsert(tree, &key, &key);
    benchmark::DoNotOptimize(tree->root);
    state.PauseTiming();
    TreeDestroy(tree);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kTreeKeys));
}
BENCHMARK(BM_TreeInsert)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_MultimapInsert(benchmark::State& state) {
  for (auto _ : state) {
    auto* map = new std::multimap<ULONG, ULONG>;
    for (ULONG key : TreeKeys()) map->emplace(key, key);
    benchmark::DoNotOptimize(map->size());
    state.PauseTiming();
    delete map;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kTreeKeys));
}
BENCHMARK(BM_MultimapInsert)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_TreeFind(benchmark::State& state) {
  PTREEHEADER tree = TreeCreate(LIST_KEY_ULONG, sizeof(ULONG), sizeof(ULONG));
  for (ULONG key : TreeKeys()) TreeNodeInsert(tree, &key, &key);
  for (auto _ : state) {
    ULONG sum = 0;
    for (ULONG key : TreeProbes()) {
      ULONG data = 0;
      TreeNodeFind(&data, tree, &key);
      sum += data;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kTreeKeys));
  TreeDestroy(tree);
}
BENCHMARK(BM_TreeFind)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_MultimapFind(benchmark::State& state) {
  std::multimap<ULONG, ULONG> map;
  for (ULONG key : TreeKeys()) map.emplace(key, key);
  for (auto _ : state) {
    ULONG sum = 0;
    for (ULONG key : TreeProbes()) {
      auto it = map.find(key);
      sum += it == map.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kTreeKeys));
}
BENCHMARK(BM_MultimapFind)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

const std::vector<ULONG>& ListKeys() {
  static const std::vector<ULONG> keys = RandomKeys(kListRecords, 3);
  return keys;
}

const std::vector<ULONG>& ListProbes() {
  static const std::vector<ULONG> probes = [] {
    std::vector<ULONG> keys = ListKeys();
    std::shuffle(keys.begin(), keys.end(), std::mt19937(4));
    keys.resize(kListFinds);
    return keys;
  }();
  return probes;
}

void BM_ListAdd(benchmark::State& state) {
  for (auto _ : state) {
    PLISTHEADER list = ListCreate(LIST_ADD_FRONT, LIST_KEY_ULONG, sizeof(ULONG), sizeof(ULONG));
    for (ULONG key : ListKeys()) ListAdd(list, &key, &key);
    benchmark::DoNotOptimize(list->head);
    state.PauseTiming();
    ListDestroy(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kListRecords));
}
BENCHMARK(BM_ListAdd)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

struct Entry {
  ULONG key;
  ULONG data;
};

void BM_StdListPushFront(benchmark::State& state) {
  for (auto _ : state) {
    auto* list = new std::list<Entry>;
    for (ULONG key : ListKeys()) list->push_front({key, key});
    benchmark::DoNotOptimize(list->size());
    state.PauseTiming();
    delete list;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kListRecords));
}
BENCHMARK(BM_StdListPushFront)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_ListFind(benchmark::State& state) {
  PLISTHEADER list = ListCreate(LIST_ADD_FRONT, LIST_KEY_ULONG, sizeof(ULONG), sizeof(ULONG));
  for (ULONG key : ListKeys()) ListAdd(list, &key, &key);
  for (auto _ : state) {
    ULONG sum = 0;
    for (ULONG key : ListProbes()) {
      ULONG data = 0;
      if (ListFind(list, &key) == 0) ListQuery(&data, list);
      sum += data;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kListFinds));
  ListDestroy(list);
}
BENCHMARK(BM_ListFind)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_StdListFind(benchmark::State& state) {
  std::list<Entry> list;
  for (ULONG key : ListKeys()) list.push_front({key, key});
  for (auto _ : state) {
    ULONG sum = 0;
    for (ULONG key : ListProbes()) {
      auto it =
          std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.key == key; });
      sum += it == list.end() ? 0 : it->data;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kListFinds));
}
BENCHMARK(BM_StdListFind)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The allocator's lock is a named semaphore of the desktop.
  if (!pm::bench::StartBenchDesktop("bench-containers")) return 1;
  TreeProbes();  // built before the clock runs
  ListProbes();
  pm::bench::RatioReporter reporter({
      {"BM_TreeInsert", "BM_MultimapInsert",
       "TreeNodeInsert of 100,000 keys against std::multimap::emplace"},
      {"BM_TreeFind", "BM_MultimapFind",
       "TreeNodeFind of 100,000 keys against std::multimap::find"},
      {"BM_ListAdd", "BM_StdListPushFront",
       "ListAdd of 10,000 records against std::list::push_front"},
      {"BM_ListFind", "BM_StdListFind",
       "ListFind and ListQuery of 1,000 keys among 10,000 against std::find_if on std::list"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  EmuEndDesktop(500);
  return 0;
}
