// Creating, joining, leaving and ending desktops. A process of ours joins the desktop named by
// PM_DESKTOP on first use, or creates an embedded desktop of its own when PM_DESKTOP is unset;
// the processes it starts inherit the name. The creator is the desktop host: it runs the host
// services (reaper, input router, ...) on threads of its own and ends the desktop when it exits.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "kernel/arena.h"

namespace pm {

struct DesktopOptions {
  std::string name;  // empty: a name of the form "embedded-<pid>"
  int32_t screenCx = 1024;
  int32_t screenCy = 768;
  size_t arenaBytes = kDefaultArenaBytes;
  std::string display = "none";  // "none", "x11", or "auto" (x11 when DISPLAY is set)
  bool startHostServices = true;
};

// Result codes are OS/2's: NO_ERROR, ERROR_INVALID_NAME, ERROR_DUPLICATE_NAME,
// ERROR_FILE_NOT_FOUND (no such desktop), ERROR_BAD_FORMAT (layout version), ...
uint32_t CreateDesktop(const DesktopOptions& options);
uint32_t JoinDesktop(const std::string& name);
// Leaves the desktop; the host ends it (see EndDesktop).
void LeaveDesktop();
// Host only: marks the desktop ended, gives the other processes `graceMs` to leave, kills those
// that remain, then leaves and removes the shared memory object.
void EndDesktop(uint32_t graceMs = 2000);

namespace detail {
extern std::atomic<bool> gDesktopMapped;  // true while this process has a desktop mapped
bool JoinOnFirstUse();
}  // namespace detail

// Joins or creates the desktop on first use; true when a desktop is mapped. Every API that
// needs the arena calls this first, so the check is inline. Prints one clear message when
// joining fails.
inline bool EnsureDesktop() {
  return detail::gDesktopMapped.load(std::memory_order_acquire) || detail::JoinOnFirstUse();
}

bool IsDesktopHost();
// Asks the desktop to end from any process or thread (a frontend whose window was closed): every
// process sees DesktopEnded(), WinGetMsg answers WM_QUIT, and the host ends the desktop when its
// program leaves. Unlike EndDesktop it returns at once and unmaps nothing.
void RequestDesktopEnd();
bool DesktopEnded();
// Name of the mapped desktop, or empty.
std::string DesktopName();
bool ValidDesktopName(const std::string& name);
// The primary name of a desktop's shared memory object: "/pm-<uid>-<desktop>".
std::string ShmNameOf(const std::string& desktop);
// The object the mapped desktop is kept in: its primary name, or the name it took when another
// user's object had that one. Empty when no desktop is mapped.
std::string DesktopObjectName();

// A service that the desktop host runs on a thread of its own while the desktop lives. The
// function returns when DesktopEnded() becomes true.
using HostService = void (*)();
void RegisterHostService(const char* name, HostService service);

// Called in every process right after it joined (lock not held) and right before it leaves.
using DesktopHook = void (*)();
void RegisterJoinHook(DesktopHook hook);
void RegisterLeaveHook(DesktopHook hook);
// Called in the host the moment the desktop ends, before it waits for the other processes to
// leave: subsystems wake whoever waits on words of theirs. Lock not held.
void RegisterEndHook(DesktopHook hook);

// Called when the desktop is created, to build each subsystem's root record. Lock held.
using RootInit = void (*)(ArenaHeader& header);
void RegisterRootInit(int order, RootInit init);

// Allocation inside the arena; the lock must be held. nullptr when the arena is full.
void* ArenaAlloc(size_t bytes, size_t align = 16);
void ArenaFree(void* p);
template <class T>
T* ArenaNew() {
  void* p = ArenaAlloc(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
  return p ? new (p) T{} : nullptr;
}

}  // namespace pm
