// System values and alarms.
#include "kernel/arena.h"
#include "kernel/beep.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "input/input_root.h"
#include "win/core.h"

using namespace pm;
using namespace pm::win;

namespace {

// The tones of the three alarms; each kind sounds different so that a log tells them apart.
constexpr LONG kWarningFreq = 1000, kNoteFreq = 2000, kErrorFreq = 500;
// SysValue reports the same constants that WinAlarm passes to RecordBeep, so a queried frequency
// or duration matches the tone requested; change them here, not in either function.
constexpr LONG kWarningDuration = 40, kNoteDuration = 100, kErrorDuration = 200;

// Looks a system value up by id, mixing fixed numbers with a few read at call time: the screen
// size from the arena header and the pointer hide level from the input state. An id without a case
// gives -1, which WinQuerySysValue turns into an error, so a new entry must not use -1 as a real
// value.
LONG SysValue(LONG id) {
  const ArenaHeader& h = Header();
  switch (id) {
    case SV_SWAPBUTTON: return FALSE;
    case SV_DBLCLKTIME: return 500;
    case SV_CXDBLCLK: return 4;
    case SV_CYDBLCLK: return 4;
    case SV_CXSIZEBORDER: return 4;
    case SV_CYSIZEBORDER: return 4;
    case SV_ALARM: return TRUE;
    case SV_CURSORRATE: return 500;
    case SV_FIRSTSCROLLRATE: return 200;
    case SV_SCROLLRATE: return 50;
    case SV_WARNINGFREQ: return kWarningFreq;
    case SV_NOTEFREQ: return kNoteFreq;
    case SV_ERRORFREQ: return kErrorFreq;
    case SV_WARNINGDURATION: return kWarningDuration;
    case SV_NOTEDURATION: return kNoteDuration;
    case SV_ERRORDURATION: return kErrorDuration;
    case SV_CXSCREEN: return h.screenCx;
    case SV_CYSCREEN: return h.screenCy;
    case SV_CXVSCROLL: return 16;
    case SV_CYHSCROLL: return 16;
    case SV_CYVSCROLLARROW: return 16;
    case SV_CXHSCROLLARROW: return 16;
    case SV_CXBORDER: return 1;
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME: return 3;
    case SV_CYDLGFRAME: return 3;
    case SV_CYTITLEBAR: return 20;
    case SV_CYVSLIDER: return 16;
    case SV_CXHSLIDER: return 16;
    case SV_CXMINMAXBUTTON: return 20;
    case SV_CYMINMAXBUTTON: return 20;
    case SV_CYMENU: return 20;
    case SV_CXFULLSCREEN: return h.screenCx;
    // The 20 matches SV_CYTITLEBAR, so the two need changing together: a screen 768 high gives
    // 748.
    case SV_CYFULLSCREEN: return h.screenCy - 20;
    case SV_CXICON: return 32;
    case SV_CYICON: return 32;
    case SV_CXPOINTER: return 32;
    case SV_CYPOINTER: return 32;
    case SV_DEBUG: return FALSE;
    case SV_CMOUSEBUTTONS: return 3;
    case SV_POINTERLEVEL: return input::Input().pointers.hideLevel;
    case SV_CURSORLEVEL: return 0;
    case SV_TRACKRECTLEVEL: return 0;
    case SV_CTIMERS: return LONG(kMaxTimersPerQueue);
    case SV_MOUSEPRESENT: return TRUE;
    case SV_CXBYTEALIGN: return 1;
    case SV_CYBYTEALIGN: return 1;
    case SV_NOTRESERVED: return 56;
    case SV_EXTRAKEYBEEP: return FALSE;
    case SV_SETLIGHTS: return TRUE;
    case SV_INSERTMODE: return TRUE;
    case SV_MENUROLLDOWNDELAY: return 0;
    case SV_MENUROLLUPDELAY: return 0;
    case SV_ALTMNEMONIC: return TRUE;
    case SV_TASKLISTMOUSEACCESS: return TRUE;
    default: return -1;
  }
}

// The desktop handle that system values and alarms are asked of. Lock not held.
bool DesktopArgument(HWND hwndDesktop) {
  // The lock lasts until this returns, so the callers go on without it. A wrong handle sets the
  // error and yields false, because Fail hands back its second argument.
  ArenaLock lock;
  return IsDesktopHandle(hwndDesktop) || Fail(PMERR_INVALID_HWND, false);
}

}  // namespace

extern "C" {

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
  // A return of 0 is ambiguous: SV_CURSORLEVEL and FALSE values such as SV_DEBUG give it as well,
  // without an error being set here.
  if (!Ready() || !DesktopArgument(hwndDesktop)) return 0;
  LONG v = SysValue(iSysValue);
  if (v == -1) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, LONG(0));
  return v;
}

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType) {
  if (!Ready() || !DesktopArgument(hwndDesktop)) return FALSE;
  // The type is compared whole, so exactly one of the three alarms is accepted; anything else
  // fails before reaching RecordBeep.
  switch (rgfType) {
    case WA_WARNING: return RecordBeep(kWarningFreq, kWarningDuration);
    case WA_NOTE: return RecordBeep(kNoteFreq, kNoteDuration);
    case WA_ERROR: return RecordBeep(kErrorFreq, kErrorDuration);
    default: return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
  }
}

}  // extern "C"
