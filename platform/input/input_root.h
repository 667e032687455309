// The input subsystem's root record in the desktop arena: the system input queue, the delivery
// that the router has in flight, the keyboard state and the pointers. Fields without a note are
// changed under the arena lock; the atomic ones are futex words or are read without it.
#pragma once

#include <pm/pminput.h>

#include <atomic>
#include <cstdint>

#include "kernel/handles.h"
#include "kernel/process_table.h"

namespace pm::input {

inline constexpr uint32_t kSystemQueueSize = 1024;
inline constexpr size_t kMaxPointers = 512;
inline constexpr uint32_t kLastSysPointer = SPTR_PROGRAM;
inline constexpr uint32_t kAllButtons = EMU_BUTTON1 | EMU_BUTTON2 | EMU_BUTTON3;

enum class RawKind : uint32_t { kMouse = 1, kKey = 2 };

// One event as a frontend or a tool gave it, stamped with the desktop time it arrived.
struct RawEvent {
  RawKind kind;
  uint32_t time;
  int32_t x, y;      // mouse: desktop coordinates
  uint32_t buttons;  // mouse: EMU_BUTTON bits held
  uint16_t vkey;     // key
  uint16_t chr;
  uint8_t scan;
  uint8_t down;
  uint32_t injector;  // process table slot of the process that put it in
};

struct SystemQueue {
  RawEvent ring[kSystemQueueSize];
  uint32_t head;
  uint32_t count;
  uint32_t lastButtons;  // buttons of the newest mouse event put in (for WinSetPointerPos)
  uint32_t overflows;
  // Bumped whenever there is something new for the router: an event, or a change of the
  // playback hook that decides where input comes from.
  std::atomic<uint32_t> posted;
  // Events accepted and events the router has finished with; equal when the router is idle.
  std::atomic<uint32_t> accepted;
  std::atomic<uint32_t> completed;
  // Non-zero while the router works on a message from a playback hook (events from the ring
  // are told by the two counters above).
  std::atomic<uint32_t> busy;
  // Bumped on every step of the router, for EmuWaitInputIdle.
  std::atomic<uint32_t> progress;
  // Events of each process (by table slot) with a message that no thread took before the router
  // gave up on it, so that the process learns its input was lost.
  std::atomic<uint32_t> untaken[kMaxProcesses];
};

// Phases of the one input message the router hands to a queue: it may first wait for room (the
// queue still holds an older one), then it is delivered, taken, and the thread is back.
enum class Phase : uint32_t { kIdle, kWaitingForRoom, kDelivered, kTaken, kBack };

struct Delivery {
  std::atomic<uint32_t> queue;  // HMQ the message goes to
  std::atomic<uint32_t> phase;  // Phase
  std::atomic<uint32_t> word;   // futex word bumped on every change of the phase
  uint32_t timeouts;            // deliveries given up on because the thread did not come back
};

struct KeyboardState {
  uint8_t table[256];       // the system table of WinSetKeyboardStateTable, by virtual key
  uint8_t routedVkey[256];  // keys down as the router has routed them, by virtual key
  uint8_t routedScan[256];  // and by scan code
  uint8_t physical[256];    // by scan code as injected: 0x80 down, 0x01 pressed since last asked
  uint32_t loneKey;         // (scan << 16 | vkey) + 1 of a key pressed with no other since, or 0
};

// A pointer: a system pointer, a copy of one, or (later) one loaded from resources. The image
// fields stay empty until the graphics subsystem draws pointers.
struct PointerRecord {
  uint32_t systemId;   // SPTR_ number, 0 for a loaded pointer
  uint32_t ownerSlot;  // process table slot of the owner, kNoProcess for the system's own
  pid_t ownerPid;
  int32_t xHotspot, yHotspot;
  uint32_t cx, cy;
  uint64_t image;  // arena address of the image, 0 for none yet
  HMODULE module;  // resource origin, for WinLoadPointer
  ULONG resourceId;
};

using PointerTable = SlotTable<PointerRecord, kMaxPointers, HandleKind::kPointer>;

struct PointerState {
  PointerTable table;
  HPOINTER system[kLastSysPointer + 1];
  std::atomic<uint32_t> current;  // the pointer shown (an HPOINTER, 0 for none)
  int32_t hideLevel;              // shown at 0
  std::atomic<uint32_t> changes;  // bumped when the pointer or its visibility changes
};

struct InputRoot {
  SystemQueue queue;
  Delivery delivery;
  KeyboardState keys;
  PointerState pointers;
};

InputRoot& Input();

// True for the desktop arguments PM accepts: HWND_DESKTOP or the desktop window's handle.
// Lock held.
bool IsDesktopArgument(HWND hwnd);

// The point of the screen nearest to (x, y): where the pointer stops at the screen's edges.
POINTL ClampToScreen(LONG x, LONG y);

}  // namespace pm::input
