// The two named semaphores of the journal modes, opened once in each process that needs them:
// the claim, which a mode's worker thread holds for its whole life, so that only one mode runs
// at a time and a mode whose process died frees its place; and the wake event, which the hook
// procedures, the API and the playback hook post so that the worker thread sleeps between its
// passes. Library-internal.
#pragma once

#include <pm/pm.h>

namespace vimb {

inline constexpr char kHookClaimName[] = "\\SEM32\\VIMB\\HOOKMODE";
inline constexpr char kHookWakeName[] = "\\SEM32\\VIMB\\HOOKWAKE";

// NULLHANDLE when the semaphore can be neither created nor opened.
HMTX HookClaim();
HEV HookWakeEvent();

}  // namespace vimb
