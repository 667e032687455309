// The multi-line entry field (#10): its state in the owning process and the pieces its window
// procedure is made of: the window procedure (mle_proc.cpp), the MLM_ messages
// (mle_messages.cpp), changing the text with its limit, undo and notifications (mle_edit.cpp),
// the view: lines, scrolling and painting (mle_view.cpp), and the keyboard, the mouse and the
// clipboard (mle_input.cpp). Everything here runs on the thread that owns the field, without the
// arena lock.
#pragma once

#include <pm/pm.h>

#include <memory>
#include <string>

#include "controls/listbox_metrics.h"
#include "controls/mle_layout.h"

namespace pm::controls {

// The field's edge with MLS_BORDER, and the margin between it and the text.
inline constexpr LONG kMleBorder = 2;
inline constexpr LONG kMleMargin = 2;
// The tab stop a new field has, in pels.
inline constexpr LONG kMleDefaultTabStop = 64;

// The one change that MLM_UNDO takes back (and, once taken back, makes again).
struct MleUndo {
  bool valid = false;
  bool redo = false;  // taking it back happened; undoing again redoes
  ULONG op = 0;       // what made the change: WM_CHAR, MLM_CUT, MLM_PASTE, ...
  size_t pos = 0;
  std::string removed;
  std::string inserted;
  LONG anchor = 0, cursor = 0;  // the selection before the change
};

struct Mle {
  HWND hwnd = 0;
  std::string text;  // LF line ends
  MleLayout layout;
  TextMetrics font;
  LONG anchor = 0;
  LONG cursor = 0;
  LONG goalX = -1;  // where up and down arrows aim, kept across short lines; -1: the cursor's x
  size_t topLine = 0;
  LONG xOffset = 0;
  LONG limit = -1;  // characters; -1 for none
  LONG tabStop = kMleDefaultTabStop;
  bool wrap = false;
  bool readOnly = false;
  bool changed = false;
  bool insertMode = true;
  ULONG format = MLFIE_CFTEXT;
  char* ieBuffer = nullptr;  // MLM_SETIMPORTEXPORT
  ULONG ieSize = 0;
  bool ieForeign = false;  // the buffer is another process's shared memory
  LONG textColor = SYSCLR_WINDOWTEXT;
  LONG backColor = SYSCLR_WINDOW;
  bool fontSet = false;  // MLM_SETFONT gave a logical font
  FATTRS fattrs{};
  int refreshOff = 0;  // MLM_DISABLEREFRESH nesting
  RECTL formatRect{};
  ULONG formatFlags = MLFFMTRECT_MATCHWINDOW;
  MleUndo undo;
  HWND vscroll = 0;
  HWND hscroll = 0;
  bool focused = false;
  bool caretOn = false;  // the blinking cursor is in its visible phase
  bool tracking = false;
  bool dead = false;
};

using MleRef = std::shared_ptr<Mle>;

MleRef FindMle(HWND hwnd);
ULONG MleStyle(HWND hwnd);

// ---- The MLM_ messages (mle_messages.cpp) ----

bool IsMleMessage(ULONG msg);
MRESULT MleMessage(Mle& mle, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Changing the text (mle_edit.cpp) ----

// What a change does to the selection: an edit puts the cursor after what went in and shows it;
// an import or a delete by message leaves it where it was in the text, and the view too.
enum class CursorAfter { kEnd, kStays };

// Replaces [from, to) with `with` (LF line ends). The text limit holds: a change that would pass
// it asks the owner (MLN_OVERFLOW); typing is then refused with a beep, other changes keep what
// fits. With `op`, the change can be undone. Notifies the owner (MLN_CHANGE). Returns the
// characters inserted.
size_t Replace(Mle& mle, size_t from, size_t to, std::string_view with, ULONG op,
               CursorAfter cursor = CursorAfter::kEnd);
void SetText(Mle& mle, std::string_view text);  // everything, not undoable
void Select(Mle& mle, LONG anchor, LONG cursor);
size_t SelMin(const Mle& mle);
size_t SelMax(const Mle& mle);
bool Undo(Mle& mle);
// The clipboard: counts of characters moved; 0 when nothing was done.
size_t Copy(Mle& mle);
size_t Cut(Mle& mle);
size_t Paste(Mle& mle);
size_t Clear(Mle& mle);
// The record's copy of the text (what WinQueryWindowText reads), in the current format.
void StoreWindowText(Mle& mle);
void NotifyMle(Mle& mle, USHORT code, MPARAM mp2 = nullptr);

// ---- The view (mle_view.cpp) ----

RECTL TextArea(const Mle& mle);
LONG LineHeight(const Mle& mle);
size_t LinesShown(const Mle& mle);
// Measures the font and lays the text out again for the current width, wrap and tab stop.
void Relayout(Mle& mle);
void MeasureMleFont(Mle& mle);
void PlaceScrollBars(Mle& mle);
void UpdateScrollBars(Mle& mle);
void ScrollToLine(Mle& mle, size_t line);
void ScrollToX(Mle& mle, LONG x);
void ShowCursor(Mle& mle);
void OnMleScrollBar(Mle& mle, bool vertical, MPARAM mp2);
void Repaint(Mle& mle);
void PaintMle(Mle& mle);
// The cursor blinks while the field has the focus; a move or a change shows it at once.
void StartBlinking(Mle& mle);
void StopBlinking(Mle& mle);
void OnBlink(Mle& mle);
// Gives a PS the field's logical font, when it has one.
void SetUpPS(const Mle& mle, HPS hps);
// The insertion point nearest a point of the window.
size_t PosAtPoint(const Mle& mle, LONG x, LONG y);

// ---- Input (mle_input.cpp) ----

bool OnMleChar(Mle& mle, MPARAM mp1, MPARAM mp2);
MRESULT OnMleButtonDown(Mle& mle, MPARAM mp1, MPARAM mp2);
MRESULT OnMleMouseMove(Mle& mle, MPARAM mp1);
MRESULT OnMleButtonUp(Mle& mle);
MRESULT OnMleDoubleClick(Mle& mle, MPARAM mp1);

}  // namespace pm::controls
