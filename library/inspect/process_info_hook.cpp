// ProcessInfoCallback, the input hook that PM runs in whichever process takes an input message:
// the triggers, browsing, and the harvest of that process's information about the window under
// the pointer. It runs in other programs, so it never reports: a failure sounds the alarm only.
#include <vimb/vimbctl.h>
#include <vimb/vimbinsp.h>

#include "core/shared_data.h"
#include "inspect/process_info_hook.h"

namespace vimb {
namespace {

void Alarm() {
  WinAlarm(HWND_DESKTOP, WA_ERROR);
}

void Notify(const ProcessInfoControl& c, ULONG bit) {
  if (!PostProcessInfo(c, bit)) Alarm();
}

// Everything this process can say about window w: its procedure as this process sees it, the
// process and thread information blocks, and the window's text.
void Harvest(ProcessInfoRecord& r, HWND w) {
  r.windowProc = reinterpret_cast<PFNWP>(WinQueryWindowPtr(w, QWP_PFNWP));
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  if (DosGetInfoBlocks(&tib, &pib) != NO_ERROR || !tib || !pib || !tib->tib_ptib2) {
    Alarm();
  } else {
    r.pid = pib->pib_ulpid;
    r.ppid = pib->pib_ulppid;
    r.hmte = pib->pib_hmte;
    r.status = pib->pib_flstatus;
    r.type = pib->pib_ultype;
    r.tid = tib->tib_ptib2->tib2_ultid;
    r.priority = tib->tib_ptib2->tib2_ulpri;
    r.tibVersion = tib->tib_ptib2->tib2_version;
    r.mustCompleteCount = tib->tib_ptib2->tib2_usMCCount;
    r.mustCompleteForce = tib->tib_ptib2->tib2_fMCForceFlag;
    TextCopy(r.path, pib->pib_pchcmd, PINFO_TEXT_SIZE);
    TextCopy(r.environment, pib->pib_pchenv, PINFO_TEXT_SIZE);
  }
  r.text[0] = 0;
  WinQueryWindowText(w, PINFO_TEXT_SIZE, r.text);
}

// What any process can say about a window of another: used only when its owner cannot be asked.
void HarvestFromOutside(ProcessInfoRecord& r, HWND w, PID owner, TID thread) {
  r = ProcessInfoRecord{};
  r.windowProc = reinterpret_cast<PFNWP>(WinQueryWindowPtr(w, QWP_PFNWP));
  r.pid = owner;
  r.tid = thread;
  WinQueryWindowText(w, PINFO_TEXT_SIZE, r.text);
}

PID OwnPid() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  return DosGetInfoBlocks(&tib, &pib) == NO_ERROR && pib ? pib->pib_ulpid : 0;
}

// Takes window w and then posts `bit` (0: nothing). Only the window's own process knows its
// procedure, program and environment, and the keyboard's input runs the hook in the process with
// the focus, so a window of another process is harvested by its owner: a mouse move posted to
// the window brings the owner's hook to the request.
void TakeWindow(ProcessInfoControl& c, ProcessInfoRecord& r, HWND w, ULONG bit) {
  PID owner = 0;
  TID thread = 0;
  if (w && WinQueryWindowProcess(w, &owner, &thread) && owner != OwnPid()) {
    c.requestBit = (c.requestWindow == w && c.requestPid == owner ? c.requestBit : 0) | bit;
    c.requestPid = owner;
    c.requestWindow = w;
    POINTL ptl{};
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    WinMapWindowPoints(HWND_DESKTOP, w, &ptl, 1);
    if (WinPostMsg(w, WM_MOUSEMOVE, MPFROM2SHORT(ptl.x, ptl.y), MPFROM2SHORT(HT_NORMAL, KC_NONE)))
      return;
    c.requestWindow = NULLHANDLE;
    Alarm();
    HarvestFromOutside(r, w, owner, thread);
  } else {
    Harvest(r, w);
  }
  if (bit) Notify(c, bit);
}

// The owner's side of a request: the move posted to the window, or a move over it that came
// first, harvests here, unless the hook has taken another window since: the record must describe
// the window taken last.
bool ServeRequest(ProcessInfoControl& c, ProcessInfoRecord& r, HWND hwnd) {
  if (!c.requestWindow || hwnd != c.requestWindow || c.requestPid != OwnPid()) return false;
  ULONG bit = c.requestBit;
  c.requestWindow = NULLHANDLE;
  c.requestBit = 0;
  if (c.hwndTaken != hwnd) return true;
  Harvest(r, hwnd);
  if (bit) Notify(c, bit);
  return true;
}

HWND WindowUnder(const ProcessInfoControl& c, POINTL ptl) {
  return WinWindowFromPoint(HWND_DESKTOP, &ptl, c.level);
}

void Take(ProcessInfoControl& c, ProcessInfoRecord& r, POINTL ptl, ULONG bit) {
  c.hwndTaken = WindowUnder(c, ptl);
  TakeWindow(c, r, c.hwndTaken, bit);
}

void ShowPointer(HPOINTER hptr) {
  if (!WinSetPointer(HWND_DESKTOP, hptr)) Alarm();
}

// The release and the click that belong to the press that selected, remembered so that the
// application under the pointer sees none of that click.
void RememberSelectingPress(ProcessInfoControl& c, ULONG msg) {
  c.releaseToSwallow = c.clickToSwallow = 0;
  for (ULONG button = 0; button < 3; ++button) {
    ULONG down = WM_BUTTON1DOWN + 3 * button;
    if (msg == down || msg == down + 2) {
      c.releaseToSwallow = down + 1;
      c.clickToSwallow = WM_BUTTON1CLICK + 3 * button;
    }
  }
}

// True for the rest of a selecting press. A new press of the button, or anything but the click
// right after the release, ends the watch.
bool PartOfSelectingPress(ProcessInfoControl& c, ULONG msg) {
  if (c.releaseToSwallow) {
    if (msg == c.releaseToSwallow) {
      c.releaseToSwallow = 0;
      return true;
    }
    ULONG down = c.releaseToSwallow - 1;
    if (msg == down || msg == down + 2) c.releaseToSwallow = c.clickToSwallow = 0;
    return false;
  }
  if (c.clickToSwallow) {
    bool click = msg == c.clickToSwallow;
    c.clickToSwallow = 0;
    return click;
  }
  return false;
}

BOOL Moved(ProcessInfoControl& c, ProcessInfoRecord& r, POINTL ptl) {
  if (!c.browse) {
    ShowPointer(c.normalPointer);
    return FALSE;
  }
  HWND w = WindowUnder(c, ptl);
  c.hwndTaken = w;
  ShowPointer(c.browsePointer);
  if (w != c.hwndLastMoved) {
    c.hwndLastMoved = w;
    TakeWindow(c, r, w, PINFO_MOVED);
  }
  // The application under the pointer must not see the move, or it would set its own pointer.
  return TRUE;
}

}  // namespace
}  // namespace vimb

using namespace vimb;

extern "C" {

BOOL ProcessInfoCallback(HAB, PQMSG pqmsg, ULONG) {
  // Posted messages pass the hook too; only what the mouse and the keyboard produce may act as
  // a trigger, or the hook would take other programs' commands, quits and semaphores.
  if (!pqmsg || !IsInputMessage(pqmsg->msg)) return FALSE;
  SharedData* data = SharedDataGet();
  if (!data) return FALSE;
  ProcessInfoControl& c = data->processInfoControl;
  ProcessInfoRecord& r = data->processInfoRecord;
  ULONG msg = pqmsg->msg;
  if (msg == WM_MOUSEMOVE && ServeRequest(c, r, pqmsg->hwnd)) return TRUE;
  if (PartOfSelectingPress(c, msg)) return TRUE;

  SHORT i = TriggerFind(&c.triggers, msg, pqmsg->mp1, pqmsg->mp2);
  if (c.first) {
    Take(c, r, pqmsg->ptl, 0);
    c.first = FALSE;
  }
  // A held key that fired has been marked up: the move it fired on must act on it, or the key
  // press would be lost.
  bool keyFired = i != kNoTrigger && c.triggers.message[i] == 0;
  if (msg == WM_MOUSEMOVE && !keyFired) return Moved(c, r, pqmsg->ptl);
  if (c.browse && i == c.stopIndex) {
    ShowPointer(c.normalPointer);
    c.browse = FALSE;
    RememberSelectingPress(c, msg);
    Take(c, r, pqmsg->ptl, PINFO_SELECTED);
    return TRUE;
  }
  if (i == c.toggleIndex) {
    c.browse = !c.browse;
    Take(c, r, pqmsg->ptl, PINFO_BROWSE_TOGGLED);
    if (c.browse) {
      ShowPointer(c.browsePointer);
      // The notify window's own process takes this move through the hook, which then takes
      // the window under the pointer at once, without waiting for the mouse to move.
      if (!WinPostMsg(c.hwndNotify, WM_MOUSEMOVE, nullptr, nullptr)) Alarm();
    } else {
      ShowPointer(c.normalPointer);
    }
    return TRUE;
  }
  if (!c.browse && i == c.onceIndex) {
    Take(c, r, pqmsg->ptl, PINFO_SNAPSHOT);
    return TRUE;
  }
  return msg == WM_MOUSEMOVE ? Moved(c, r, pqmsg->ptl) : FALSE;
}

}  // extern "C"
