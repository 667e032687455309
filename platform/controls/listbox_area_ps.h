// A presentation space that draws into one rectangle of a window only. The list box hands it to
// its owner with WM_DRAWITEM and the multi-line entry field draws its text with it, so that what
// is drawn for an item or a line never lands on the control's border or scroll bars. Not for
// anything that has to draw outside that rectangle.
#pragma once

#include <pm/pm.h>

#include "gpi/region.h"

namespace pm::controls {

class AreaPS {
 public:
  // `area` in window coordinates; `limit`, when given, narrows the drawing further (window
  // coordinates), as the update region does while the window paints. The PS has the window's
  // font, as WinGetPS gives it. Lock not held.
  AreaPS(HWND hwnd, const RECTL& area, const gfx::Region* limit = nullptr);
  ~AreaPS();
  AreaPS(const AreaPS&) = delete;
  AreaPS& operator=(const AreaPS&) = delete;

  // 0 when no PS could be made (the error is set).
  HPS Get() const { return hps_; }

 private:
  HPS hps_ = 0;
};

// Gives a PS made by hand the font the window's PP_FONTNAMESIZE asks for, as WinGetPS does.
// Lock not held.
void ApplyWindowFont(HPS hps, HWND hwnd);

}  // namespace pm::controls
