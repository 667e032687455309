// The records of the process information hook in the library's shared data: its control state
// and what it gathered about the window it took last. The hook writes them in whichever process
// it runs; the caller's process reads them when a notification arrives. No lock: the newest
// values win.
#pragma once

#include <vimb/vimbinsp.h>

#include "inspect/trigger_table.h"

namespace vimb {

struct ProcessInfoControl {
  BOOL browse;
  BOOL level;  // the children flag of WinWindowFromPoint: TRUE takes the deepest child
  BOOL first;  // the next input takes the window under the pointer, silently
  SHORT stopIndex;
  SHORT toggleIndex;
  SHORT onceIndex;
  HWND hwndNotify;
  HWND hwndTaken;
  HWND hwndLastMoved;
  HPOINTER browsePointer;
  HPOINTER normalPointer;
  HMODULE hmod;
  TriggerTable triggers;
  // The rest of the button press that selected while browsing, which the application under the
  // pointer must not see either: the release still to come (0 when none), then its click.
  ULONG releaseToSwallow;
  ULONG clickToSwallow;
  // A window taken by the hook in a process that does not own it: what that process knows is
  // not the window's, so the owner is asked, by a mouse move posted to the window, to harvest it
  // and then post `requestBit` (0: harvest silently). The newest request wins.
  HWND requestWindow;
  PID requestPid;
  ULONG requestBit;
};

struct ProcessInfoRecord {
  CHAR path[PINFO_TEXT_SIZE];  // the first string of the command-line area: the program alone
  CHAR environment[PINFO_TEXT_SIZE];
  CHAR text[PINFO_TEXT_SIZE];
  ULONG pid;
  ULONG ppid;
  ULONG hmte;
  ULONG status;
  ULONG type;
  ULONG tid;
  ULONG priority;
  ULONG tibVersion;
  USHORT mustCompleteCount;
  USHORT mustCompleteForce;
  PFNWP windowProc;  // an address in the owning process, whole
};

}  // namespace vimb
