// The program's one state record, made by main for the whole run and handed to every dialog as
// its creation parameter; each dialog keeps the pointer in its first window pointer. Window
// handles in it name dialogs that the code creating them destroys; the record owns none of them.
#pragma once

#include <pm/pm.h>

namespace zoravent {

// The private message with which a dialog places itself once its initialisation is done.
inline constexpr ULONG UM_PLACE = WM_USER + 14;

// A procedure address as hexadecimal digits without prefix: the whole address and the zero.
inline constexpr size_t kProcTextSize = 2 * sizeof(PVOID) + 1;

// The size of the shared text block through which window texts are read.
inline constexpr ULONG kSharedBlockSize = 4096;

// Highlight styles (hiliteMode).
inline constexpr UCHAR kHiliteBoth = 0;
inline constexpr UCHAR kHiliteFill = 1;
inline constexpr UCHAR kHiliteNone = 2;
inline constexpr UCHAR kHiliteOutline = 3;

struct AppRecord {
  CHAR procText[kProcTextSize];
  PVOID sharedBlock;
  PCHAR dataText;
  SHORT classIndex;
  SHORT windowsListRow;
  SHORT timerTicks;
  BOOL defaultApp;
  BOOL breakSet;
  BOOL levelChild;
  BOOL showData;
  BOOL debugging;
  BOOL defaultDebugger;
  BOOL busy;
  BOOL showInfo;
  BOOL showMode;
  BOOL handleFromText;
  BOOL verify;
  BOOL sourceWindow;
  LONG charWidth;
  LONG windowWords;
  ULONG debuggerPid;
  HWND hwndMain;
  HWND hwndData;
  HWND hwndHelp;
  HWND hwndInfo;
  HWND hwndDataView;
  HWND hwndMode;
  HWND hwndWindowsList;
  HWND hwndPrevious;
  HWND hwndCurrent;
  HINI hini;
  UCHAR hiliteMode;
  UCHAR dataView;
  // The main dialog's clean-up has run: it runs once, by Exit or else on destruction.
  BOOL cleanedUp;
  // The address of the breakpoint being set, as it went to the clipboard: what the debugger's
  // breakpoint dialog gets, whatever the clipboard or procText hold by the time it appears.
  CHAR breakText[kProcTextSize];
};

// The record of a dialog that ProcInit has attached it to; nullptr before that.
inline AppRecord* RecordOf(HWND hwnd) {
  return static_cast<AppRecord*>(WinQueryWindowPtr(hwnd, 0));
}

}  // namespace zoravent
