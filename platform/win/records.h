// The window system's records in the desktop arena: anchor blocks, message queues, classes,
// windows, send records and timers, and the root that holds their tables. Every field is changed
// under the arena lock; fields documented as atomic may be read without it. Window procedures
// stored here are addresses in the process that owns the window and are only ever called there.
#pragma once

#include <pm/pmwin.h>

#include <atomic>
#include <cstdint>

#include "kernel/handles.h"
#include "kernel/process_table.h"

namespace pm::win {

inline constexpr size_t kMaxWindows = 16384;
inline constexpr size_t kMaxQueues = 1024;
inline constexpr size_t kMaxAnchors = 1024;
inline constexpr size_t kMaxClasses = 1024;
inline constexpr size_t kClassNameMax = 63;
inline constexpr uint32_t kDefaultQueueSize = 10;
inline constexpr uint32_t kMaxQueueSize = 4096;
inline constexpr uint32_t kMaxPendingSems = 32;
inline constexpr uint32_t kMaxTimersPerQueue = 64;

// The thread of a process that a queue, an anchor block or a window belongs to.
struct ThreadId {
  uint32_t processSlot = kNoProcess;
  uint32_t processGeneration = 0;
  pid_t pid = 0;
  uint32_t ordinal = 0;
  bool operator==(const ThreadId&) const = default;
};

struct AnchorRecord {
  ThreadId thread;
  ERRORID lastError;
  HMQ queue;
};

// A message sent to a window of another thread, waiting in that thread's queue.
enum class SendState : uint32_t { kPending, kProcessing, kReplied, kFailed, kAbandoned };

struct SendRecord {
  SendRecord* next;
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  HMQ fromQueue;  // 0 when the sender has no queue
  HMQ toQueue;
  uint32_t fromProcessSlot;
  std::atomic<uint32_t> state;
  MRESULT result;
  std::atomic<uint32_t> done;  // futex word of a sender without a queue
  // The arena copy of the records the message points to, made by the platform for a receiver in
  // another process. It lives as long as the send record, so that a receiver still reading it
  // after its sender gave up reads what was sent.
  void* marshal;
  uint64_t cbMarshal;
  uint32_t refused;  // the receiver refused a pointer parameter it may not use
};

// A posted message and the process that posted it: pointers in a message of another process
// are checked when the receiver takes it.
struct PostedMessage {
  QMSG qmsg;
  uint32_t fromProcessSlot;
};

// A pending WM_SEMn: one per (window, n); posting again ORs the first parameter in.
struct PendingSem {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  uint32_t seq;  // order of first posting, for fairness between windows
};

struct TimerRecord {
  HWND hwnd;
  ULONG id;
  uint32_t interval;
  uint32_t due;  // desktop milliseconds
  uint32_t inUse;
};

// Wake bits beyond the QS_ ones: a reply arrived for a send of this thread.
inline constexpr uint32_t kWakeReply = 0x00010000;
inline constexpr uint32_t kWakeQuit = 0x00020000;

struct QueueRecord {
  ThreadId thread;
  HAB hab;
  uint32_t maxPosted;
  PostedMessage* posted;  // ring of maxPosted messages in the arena
  uint32_t postedHead;
  uint32_t postedCount;
  PendingSem sems[kMaxPendingSems];
  uint32_t semCount;
  uint32_t semSeq;
  SendRecord* sendHead;
  SendRecord* sendTail;
  QMSG input;  // the input message routed to this queue and not yet taken
  uint32_t hasInput;
  TimerRecord timers[kMaxTimersPerQueue];
  uint32_t paintPending;   // windows of this queue with a non-empty update region
  uint32_t statusChanged;  // QS_ bits added since WinQueryQueueStatus last looked
  uint32_t lastMsgTime;
  POINTL lastMsgPos;
  std::atomic<uint32_t> wake;  // futex word bumped on every change a waiter may care about
  uint32_t waitMask;           // QS_ and kWake bits the waiting thread wants; 0 when none waits
  uint32_t destroying;
};

enum WindowFlags : uint32_t {
  kWindowCreated = 0x0001,     // WM_CREATE returned
  kWindowDestroying = 0x0002,  // WM_DESTROY was sent; the record goes away next
  kWindowNeedsPaint = 0x0004,
  kWindowDesktop = 0x0008,
  kWindowObject = 0x0010,
  kWindowHasText = 0x0020,
  kWindowSubclassed = 0x0040,  // its procedure is no longer its class's
};

struct ClassRecord {
  uint32_t inUse;
  char name[kClassNameMax + 1];
  uint32_t processSlot;  // kNoProcess for classes the system registers in every process
  uint32_t processGeneration;
  uint32_t systemId;  // predefined class number (1, 2, ...), 0 for application classes
  ULONG style;
  ULONG cbWindowData;
  PFNWP proc;  // in the registering process; system classes keep theirs per process
  HAB hab;
};

struct WindowRecord {
  HMQ queue;
  ThreadId thread;
  HWND self;
  HWND parent;
  HWND owner;
  HWND firstChild;  // topmost child
  HWND lastChild;   // bottommost child
  HWND next;        // the sibling behind this one
  HWND prev;        // the sibling in front of this one
  uint32_t classSlot;
  uint32_t flags;
  PFNWP proc;
  ULONG style;
  USHORT id;
  LONG x, y, cx, cy;  // relative to the parent
  uint8_t* words;
  uint32_t cbWords;
  char* text;  // arena copy, zero-terminated, kept by the platform's window procedures
  uint32_t cchText;
  uint8_t* presParams;  // PARAM records one after the other, in the arena
  uint32_t cbPresParams;
  RECTL* updateRects;  // the update region: disjoint rectangles in window coordinates, arena
  uint32_t updateCount;
  LONG xRestore, yRestore, cxRestore, cyRestore;
};

using WindowTable = SlotTable<WindowRecord, kMaxWindows, HandleKind::kWindow>;
using QueueTable = SlotTable<QueueRecord, kMaxQueues, HandleKind::kQueue>;
using AnchorTable = SlotTable<AnchorRecord, kMaxAnchors, HandleKind::kAnchor>;

struct WinRoot {
  WindowTable windows;
  QueueTable queues;
  AnchorTable anchors;
  ClassRecord classes[kMaxClasses];
  HWND desktop;
  HWND object;
  HMQ desktopQueue;
  uint32_t desktopReady;  // the desktop window exists and has painted the screen once
  HWND focus;
  HWND active;
  HWND capture;
  std::atomic<uint32_t> treeGeneration;  // bumped whenever positions, z-order or visibility change
  POINTL pointer;  // pointer position in desktop coordinates, kept by the input router
  uint32_t nextTimerId;
};

WinRoot& Root();

}  // namespace pm::win
