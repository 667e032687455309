// Repair of the window system's records after a process died holding the arena lock, maybe in
// the middle of a change: slots caught half-allocated, sibling lists half-relinked, queue lists
// and counters half-updated. Everything is rebuilt from the fields that are written last or
// that can be recounted; what the dead process owned is then cleaned up as usual.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"

namespace pm::win {
namespace {

// A slot whose sequence number is odd was being (re)built by Allocate and never handed out.
template <class Table>
void CloseHalfAllocated(Table& table) {
  for (auto& slot : table.slots) {
    if (!(slot.seq.load() & 1)) continue;
    slot.seq.fetch_add(1);
    if (slot.inUse) {
      slot.inUse = 0;
      slot.generation = (slot.generation + 1) & 0xFFF;
    }
  }
  uint32_t used = 0;
  for (auto& slot : table.slots) used += slot.inUse ? 1 : 0;
  table.used = used;
}

// The children of every window are the windows whose parent field names it; the sibling links
// keep their order as far as they agree with that, and children they lost are put at the bottom.
void RebuildSiblingLists() {
  WinRoot& root = Root();
  auto& windows = root.windows;
  std::unordered_map<HWND, std::vector<HWND>> children;
  for (size_t i = 0; i < windows.Capacity(); ++i) {
    HWND h = windows.HandleAt(i);
    WindowRecord* w = h ? windows.Find(h) : nullptr;
    if (!w || (w->flags & (kWindowDesktop | kWindowObject))) continue;
    if (!windows.Find(w->parent)) w->parent = root.desktop;  // an orphan stays reachable
    children[w->parent].push_back(h);
  }
  for (size_t i = 0; i < windows.Capacity(); ++i) {
    HWND p = windows.HandleAt(i);
    WindowRecord* parent = p ? windows.Find(p) : nullptr;
    if (!parent) continue;
    std::vector<HWND>& mine = children[p];
    std::unordered_set<HWND> wanted(mine.begin(), mine.end()), placed;
    std::vector<HWND> order;
    for (HWND c = parent->firstChild; c && wanted.count(c) && placed.insert(c).second;) {
      order.push_back(c);
      c = windows.Find(c)->next;
    }
    for (HWND c : mine)
      if (!placed.count(c)) order.push_back(c);
    parent->firstChild = order.empty() ? 0 : order.front();
    parent->lastChild = order.empty() ? 0 : order.back();
    for (size_t k = 0; k < order.size(); ++k) {
      WindowRecord* w = windows.Find(order[k]);
      w->prev = k > 0 ? order[k - 1] : 0;
      w->next = k + 1 < order.size() ? order[k + 1] : 0;
    }
  }
}

void RepairQueues() {
  WinRoot& root = Root();
  auto& queues = root.queues;
  std::unordered_map<HMQ, uint32_t> paints;
  for (size_t i = 0; i < root.windows.Capacity(); ++i) {
    HWND h = root.windows.HandleAt(i);
    WindowRecord* w = h ? root.windows.Find(h) : nullptr;
    if (w && (w->flags & kWindowNeedsPaint)) ++paints[w->queue];
  }
  for (size_t i = 0; i < queues.Capacity(); ++i) {
    HMQ hq = queues.HandleAt(i);
    QueueRecord* q = hq ? queues.Find(hq) : nullptr;
    if (!q) continue;
    if (!q->posted) q->maxPosted = 0;
    if (q->maxPosted && q->postedHead >= q->maxPosted) q->postedHead = 0;
    if (q->postedCount > q->maxPosted) q->postedCount = q->maxPosted;
    if (q->semCount > kMaxPendingSems) q->semCount = kMaxPendingSems;
    // The send list is linked through `next`: its tail is wherever the walk ends.
    SendRecord* last = nullptr;
    size_t steps = 0;
    for (SendRecord* rec = q->sendHead; rec && steps < (1u << 20); rec = rec->next, ++steps)
      last = rec;
    if (last) last->next = nullptr;
    q->sendTail = last;
    q->paintPending = paints[hq];
  }
}

void RepairWindowSystem() {
  PM_ASSERT_LOCKED();
  WinRoot& root = Root();
  CloseHalfAllocated(root.windows);
  CloseHalfAllocated(root.queues);
  CloseHalfAllocated(root.anchors);
  RebuildSiblingLists();
  RepairQueues();
}

struct Registration {
  Registration() { RegisterConsistencyRepair("windows", RepairWindowSystem); }
} gRegistration;

}  // namespace
}  // namespace pm::win
