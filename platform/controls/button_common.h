// What the button, static, entry field and scroll bar classes share beyond control_base: their
// records in the window words, colours from presentation parameters, mnemonics, the pointer
// images that "#nnn" texts name, and text measuring. Not for other classes' private data.
#pragma once

#include <pm/pm.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace pm::controls {

// The window words of these controls: QWL_USER is the application's, as PM leaves it; the
// control's own record follows it. Keeping the record in the words, in the arena, means it goes
// with the window whatever happens to the process, and a message that destroys the window
// while the control waits for its owner leaves nothing dangling: the control reloads the record
// after every call that may run other code, and stops when the window has gone.
inline constexpr size_t kWordsRecordOffset = sizeof(PVOID);
constexpr ULONG ControlWordsFor(size_t stateBytes) {
  return ULONG(kWordsRecordOffset + stateBytes);
}

// Copies the record out of or into the window words; false when the window is gone or its
// words are too small for it (a window of another class). Take the arena lock themselves.
bool ReadWordsRecord(HWND hwnd, void* state, size_t bytes);
bool WriteWordsRecord(HWND hwnd, const void* state, size_t bytes);

template <class State>
std::optional<State> LoadWordsRecord(HWND hwnd) {
  static_assert(std::is_trivially_copyable_v<State>);
  State s;
  if (!ReadWordsRecord(hwnd, &s, sizeof s)) return std::nullopt;
  return s;
}

template <class State>
void SaveWordsRecord(HWND hwnd, const State& s) {
  static_assert(std::is_trivially_copyable_v<State>);
  WriteWordsRecord(hwnd, &s, sizeof s);
}

// The window's style and id without sending anything.
ULONG StyleOf(HWND hwnd);

// A colour for a presentation space in RGB mode (see UseRgb): the RGB of the presentation
// parameter ppRgb or ppIndex of the window or its owners, else the system colour given.
LONG PresColor(HWND hwnd, ULONG ppRgb, ULONG ppIndex, LONG sysColor);
// Switches a presentation space to RGB mode; system colours keep working in it.
void UseRgb(HPS hps);

// A one-pel outline just inside the rectangle (exclusive top and right, as WinFillRect takes it).
void DrawFrame(HPS hps, const RECTL& rect, LONG color);
// Every other pel of the rectangle in the colour, in a checkerboard fixed to the screen, as PM
// draws halftoned areas.
void FillHalftone(HPS hps, const RECTL& rect, LONG color);
// The rectangle shrunk by dx and dy on each side (never inside out).
RECTL Inset(const RECTL& rect, LONG dx, LONG dy);

// Invalidates the whole window and paints it now, so that a change of state shows before the
// control goes on (a pressed button while the mouse is held, a selection while dragging).
void Repaint(HWND hwnd);

// The text as shown with DT_MNEMONIC: without the first '~'.
std::string WithoutMnemonic(std::string_view text);
// True when the character after the first '~' of the text is `ch`, compared without regard to
// case.
bool MatchesMnemonic(std::string_view text, USHORT ch);

// The image that a control's text "#nnn" names: the program's pointer resource nnn, or the
// system pointer nnn for system icons. `owned` says whether the caller must destroy it.
struct NamedImage {
  HPOINTER hptr = 0;
  bool owned = false;
};
NamedImage ImageFromText(std::string_view text, bool systemPointer);
// The size of a pointer's image; the system icon size when it has none.
SIZEL ImageSize(HPOINTER hptr);

// The position record of WM_ADJUSTWINDOWPOS (mp1) when it may be changed, else nullptr.
SWP* AdjustedPosition(MPARAM mp1);

// Measures in the window's font: the width of a text (as drawn, mnemonic marker included if
// the caller leaves it in) and the height of a line (ascender plus descender).
struct MeasuredText {
  LONG cx = 0;
  LONG cy = 0;
};
MeasuredText MeasureText(HPS hps, std::string_view text);
MeasuredText MeasureWindowText(HWND hwnd, std::string_view text);

}  // namespace pm::controls
