// The button class (#3): push buttons, check boxes, three-state and radio buttons and user
// buttons. This header is shared by the button's own files: its record, its kinds, how it draws
// and how radio groups are found. Other code talks to buttons with BM_ messages.
#pragma once

#include <pm/pm.h>

#include <cstdint>
#include <vector>

namespace pm::controls {

enum ButtonFlags : uint16_t {
  kButtonTracking = 0x0001,   // the mouse button went down on it and it holds the capture
  kButtonSpaceDown = 0x0002,  // the space bar went down while it had the focus
  kButtonFocused = 0x0004,
  kButtonDoubleClick = 0x0008,  // the press being tracked was a double click
  kButtonSizePending = 0x0010,  // BS_AUTOSIZE: the first placement takes the size it needs
  kButtonOwnsImage = 0x0020,    // the image was loaded from the text and is destroyed with it
};

// The record in the window words.
struct ButtonState {
  uint16_t check;  // 0 unchecked, 1 checked, 2 indeterminate
  uint16_t hilite;
  uint16_t flags;
  uint16_t reserved;
  HPOINTER image;  // BS_ICON, BS_MINIICON, BS_BITMAP
};

enum class ButtonKind { kPush, kUser, kCheckBox, kThreeState, kRadio };

ButtonKind KindOf(ULONG style);
inline bool ButtonCheckable(ButtonKind k) {
  return k == ButtonKind::kCheckBox || k == ButtonKind::kThreeState || k == ButtonKind::kRadio;
}
inline bool ButtonShowsImage(ULONG style) {
  return (style & (BS_ICON | BS_MINIICON | BS_BITMAP)) != 0;
}

// Draws the button as its record and style say; user buttons ask their owner (BN_PAINT).
void PaintButton(HWND hwnd, HPS hps, const ButtonState& s, ULONG style);
// BN_PAINT of a user button with the state before and after a change.
void NotifyUserPaint(HWND hwnd, HPS hps, ULONG state, ULONG stateOld);
ULONG UserButtonState(const ButtonState& s, ULONG style, bool enabled);
// The size BS_AUTOSIZE gives the button for its text or image.
SIZEL ButtonFitSize(HWND hwnd, const ButtonState& s, ULONG style);

// The radio buttons of the group the button belongs to, in sibling order: the siblings from
// the nearest window with WS_GROUP at or before it up to the next one with WS_GROUP.
std::vector<HWND> RadioGroupOf(HWND hwnd);
// True for a button of this class with a radio style.
bool IsRadioButton(HWND hwnd);

}  // namespace pm::controls
