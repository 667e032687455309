// What the Information dialog shows about the current target, and the window text read that
// every part of the program uses for windows of any process.
#pragma once

#include "app_record.h"

namespace zoravent {

// Reads at most size - 1 characters of the window's text through the shared text block, into
// which the owner of the window can deliver it, and copies them to `buffer`, which holds
// `size` characters (at most the block's size). An empty text when there is none. Returns
// `buffer`.
PSZ WindowTextQuery(AppRecord* record, HWND window, LONG size, PSZ buffer);

// Refills the Information dialog from hwndCurrent, whether it is shown or not: moves the
// highlight from the previous target to it and shows its handle, procedure, place, class,
// styles, window words, ids, title, program and lineage. Does nothing when the target is the
// one already shown, or is no window (any more).
void ZoraventFillDlg(HWND hwndInfo);

// Fills one lineage list: relation QW_PARENT gives the parents up to the desktop, QW_OWNER the
// owners up to the first window without one.
void ZorLineageFillLB(HWND hwndInfo, LONG relation);

}  // namespace zoravent
