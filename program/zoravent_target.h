// The current target window: how a window pointed at becomes the target (and when an entry
// field's text names the target instead), and its highlight on the screen.
#pragma once

#include "app_record.h"

namespace zoravent {

// Makes `window` a candidate target and returns the window that becomes the target; sets
// classIndex, handleFromText and procText. `fromList` is TRUE for a window chosen by handle in
// the Windows List, whose text is never taken as a handle.
HWND ZoraventSetHandle(AppRecord* record, HWND window, BOOL fromList);

// The window whose handle the text of `window` holds ("0x80000012", or in decimal or octal),
// or 0 when the text names no window.
HWND HandleFromEntryText(AppRecord* record, HWND window);

// Draws the highlight on `window`, or removes it when it is drawn: the box is drawn in
// exclusive-or mode, so drawing it twice restores the pixels. Draws nothing for no window, an
// invisible one, highlight None or Source Handle. The drawing goes into the window's own
// presentation space, from this thread, whichever process owns the window.
void ZoraventHighlight(AppRecord* record, HWND window);

// Writes a procedure address as lower-case hexadecimal digits without prefix or leading zeros.
void FormatProcText(PVOID proc, CHAR (&text)[kProcTextSize]);

}  // namespace zoravent
