// The min/max buttons (FID_MINMAX): a title-button menu of the minimize (or hide) and maximize
// (or restore) buttons, drawn by the frame, each reaching the frame as a WM_SYSCOMMAND.
#pragma once

#include <pm/pm.h>

namespace pm::controls {

// Makes FID_MINMAX of the frame with the buttons that `fcf` asks for (FCF_MINBUTTON,
// FCF_MAXBUTTON, FCF_HIDEBUTTON, which takes the minimize button's place).
HWND CreateMinMax(HWND frame, ULONG fcf);
// How many buttons the frame's FID_MINMAX has.
LONG MinMaxButtonCount(HWND frame);
// The maximize button becomes the restore button while the frame is maximized, and back.
void UpdateMinMax(HWND frame);
// WM_MEASUREITEM and WM_DRAWITEM of the buttons.
MRESULT MeasureMinMaxButton(OWNERITEM* item);
MRESULT DrawMinMaxButton(OWNERITEM* item);
// The raised (or pressed) face of a title button, which the system menu's button shares.
void DrawTitleButtonFace(HPS hps, const RECTL& r, bool pressed);

}  // namespace pm::controls
