/*
 * Fills the shared report block from inside a child process: OpenReport maps the block and records
 * the process's facts, and the window procedure and NoteWindow then write through gReport.
 * OpenReport has to succeed before NoteWindow is called, since that dereferences the pointer
 * directly; LogMessage does nothing while it is null.
 */
#include "inspect_child.h"

#include <cstring>

namespace vimb::test {

InspectReport* gReport = nullptr;

namespace {

bool Logged(ULONG msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_CHAR ||
         (msg >= 0x0410 && msg <= 0x042F) || msg == WM_SEM1 || msg == WM_COMMAND ||
         (msg >= WM_USER && msg < 0x2000);
}

}  // namespace

bool OpenReport(const char* name) {
  gReport = OpenInspectReport(name);
  if (!gReport) return false;
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  if (DosGetInfoBlocks(&tib, &pib) != NO_ERROR) return false;
  gReport->pid = pib->pib_ulpid;
  gReport->ppid = pib->pib_ulppid;
  gReport->tid = tib->tib_ptib2->tib2_ultid;
  // Copying at most 255 characters leaves each array's last byte at the zero written when the
  // block was created, so a longer string arrives cut but terminated.
  std::strncpy(gReport->path, pib->pib_pchcmd, kInspectText - 1);
  std::strncpy(gReport->environment, pib->pib_pchenv, kInspectText - 1);
  return true;
}

void LogMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (gReport && Logged(msg)) gReport->Add({hwnd, msg, mp1, mp2});
}

MRESULT EXPENTRY LoggingWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  LogMessage(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void NoteWindow(ULONG i, HWND hwnd) {
  gReport->hwnd[i] = hwnd;
  gReport->proc[i] = WinQueryWindowPtr(hwnd, QWP_PFNWP);
}

void Pump(HAB hab) {
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

}  // namespace vimb::test
