// Returning what a process held in the window system when it leaves the desktop or dies: its
// windows (with any descendants of other processes), queues, sends, anchor blocks and classes.
// No window procedure runs: the process may be dead.
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"
#include "win/paint.h"
#include "win/queue.h"
#include "win/tree.h"

namespace pm::win {

void FreeWindowRecord(HWND hwnd);

namespace {

bool OfProcess(const ThreadId& t, uint32_t slot, const ProcessEntry& e) {
  return t.processSlot == slot && t.pid == e.pid;
}

void CleanUpProcess(uint32_t slot, const ProcessEntry& entry) {
  PM_ASSERT_LOCKED();
  WinRoot& root = Root();
  auto& windows = root.windows;

  // Windows of the process, and everything below them.
  std::vector<HWND> dead;
  for (size_t i = 0; i < windows.Capacity(); ++i) {
    HWND h = windows.HandleAt(i);
    WindowRecord* w = h ? windows.Find(h) : nullptr;
    if (w && OfProcess(w->thread, slot, entry)) dead.push_back(h);
  }
  for (size_t i = 0; i < dead.size(); ++i) {
    WindowRecord* w = windows.Find(dead[i]);
    if (!w) continue;
    for (HWND c = w->firstChild; c;) {
      WindowRecord* child = windows.Find(c);
      if (!child) break;
      if (!OfProcess(child->thread, slot, entry)) dead.push_back(c);
      c = child->next;
    }
  }
  for (HWND h : dead)
    if (WindowRecord* w = windows.Find(h)) {
      if (Showing(*w)) ExposeArea(*w);
      UnlinkWindow(*w);
    }
  for (HWND h : dead) FreeWindowRecord(h);
  // Windows that other processes own but that had a dead owner keep living without one.
  for (size_t i = 0; i < windows.Capacity(); ++i) {
    HWND h = windows.HandleAt(i);
    WindowRecord* w = h ? windows.Find(h) : nullptr;
    if (w && w->owner && !windows.Find(w->owner)) w->owner = 0;
  }

  // Sends the process made to other queues: nobody waits for their answers any more.
  auto& queues = root.queues;
  for (size_t i = 0; i < queues.Capacity(); ++i) {
    HMQ hq = queues.HandleAt(i);
    QueueRecord* q = hq ? queues.Find(hq) : nullptr;
    if (!q || OfProcess(q->thread, slot, entry)) continue;
    SendRecord** link = &q->sendHead;
    SendRecord* prev = nullptr;
    while (SendRecord* rec = *link) {
      if (rec->fromProcessSlot != slot) {
        prev = rec;
        link = &rec->next;
        continue;
      }
      if (rec->state.load() == uint32_t(SendState::kPending)) {
        *link = rec->next;
        if (q->sendTail == rec) q->sendTail = prev;
        FreeSendRecord(rec);
      } else {
        rec->state.store(uint32_t(SendState::kAbandoned));  // its receiver frees it
        prev = rec;
        link = &rec->next;
      }
    }
  }
  // The process's queues: whoever waits for an answer from them gets 0.
  for (size_t i = 0; i < queues.Capacity(); ++i) {
    HMQ hq = queues.HandleAt(i);
    QueueRecord* q = hq ? queues.Find(hq) : nullptr;
    if (q && OfProcess(q->thread, slot, entry)) FreeQueue(hq);
  }
  auto& anchors = root.anchors;
  for (size_t i = 0; i < anchors.Capacity(); ++i) {
    HAB ha = anchors.HandleAt(i);
    AnchorRecord* a = ha ? anchors.Find(ha) : nullptr;
    if (a && OfProcess(a->thread, slot, entry)) anchors.Free(ha);
  }
  for (auto& c : root.classes)
    if (c.inUse && !c.systemId && c.processSlot == slot) c.inUse = 0;
  TreeChanged();
}

struct Registration {
  Registration() { RegisterProcessCleanup(20, "windows", CleanUpProcess); }
} gRegistration;

}  // namespace
}  // namespace pm::win
