// What the predefined controls share: their default font, the bevels and focus marks they
// draw, how they tell their owner what happened, and how they register in every process.
#pragma once

#include <pm/pm.h>

#include <string>

namespace pm::controls {

// The font a control uses when neither it nor its owner chain sets PP_FONTNAMESIZE.
inline constexpr const char* kDefaultControlFont = "10.System Proportional";

// Registers a predefined class (#number) in this process each time it joins a desktop. Call
// from a static object's constructor in the control's source file.
void RegisterControlClass(uint32_t number, PFNWP proc, ULONG style, ULONG cbWindowData);

// WM_CONTROL to the window's owner, with the window's id and the notification code, as PM's
// controls send it. Returns the owner's answer (0 without an owner).
MRESULT NotifyOwner(HWND hwnd, USHORT code, MPARAM mp2 = nullptr);

// The window's text as the platform keeps it (no message is sent).
std::string ControlText(HWND hwnd);

// A 3-D edge one pel wide around the rectangle's inside: light top-left and dark bottom-right
// when raised, the other way round when sunken (SYSCLR_BUTTONLIGHT / SYSCLR_BUTTONDARK).
void DrawBevel(HPS hps, const RECTL& rect, bool raised);
// The dotted focus mark inside a rectangle, drawn with an exclusive-or so that drawing it again
// removes it. `color` is what the pels are combined with, in the PS's colour mode: CLR_TRUE
// flips every bit.
void DrawFocusMark(HPS hps, const RECTL& rect, LONG color = CLR_TRUE);

}  // namespace pm::controls
