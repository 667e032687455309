// The places of dialogs as the profile keeps them: "x,y,cx,cy" in desktop pels, read back and
// checked before a dialog is put there. Pure functions, no window system.
#pragma once

#include <pm/pm.h>

namespace zoravent {

struct Place {
  LONG x = 0, y = 0, cx = 0, cy = 0;
};

// Room for a place value read from the profile, and for one written (four whole LONGs), and
// the format it is written in.
inline constexpr ULONG kPlaceTextSize = 31;
inline constexpr ULONG kPlaceFormatSize = 48;
inline constexpr const char* kPlaceFormat = "%ld,%ld,%ld,%ld";

// Cuts the text at its commas and reads the first four fields as decimal numbers (leading
// blanks and a sign allowed, stopping at the first character that is not a digit); later
// fields are ignored and a missing one is 0. A number beyond the range of LONG is held at its
// end of the range.
Place LocParse(PCSZ text);

// What of a stored place can be used: a width or height too small to show the title bar is
// replaced by the default's, and a dialog whose title bar would lie entirely off the screen is
// centred where the default is. `titleHeight` is the height of a title bar.
Place UsablePlace(const Place& stored, const Place& fallback, LONG cxScreen, LONG cyScreen,
                  LONG titleHeight);

}  // namespace zoravent
