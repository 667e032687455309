// The Mode dialog, the companion that holds the working settings (level, source, breakpoint
// options, highlight style, default file names), and the loading and saving of those settings
// under the profile's "MODE" application.
#pragma once

#include "app_record.h"

namespace zoravent {

extern "C" MRESULT EXPENTRY ModeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Reads every "MODE" setting and clicks the matching control of the Mode dialog, so that the
// dialog's control handler sets the record. Called once, after the main dialog exists.
void ModeLoad(AppRecord* record);
// Writes every "MODE" setting from the record. Called once, after the main dialog has ended.
void ModeSave(AppRecord* record);

}  // namespace zoravent
