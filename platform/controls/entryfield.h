// The entry field class (#6): one line of editable text. This header is shared by the entry
// field's own files: its record, the field as loaded for one message, and the operations that
// change it. Other code talks to entry fields with EM_ messages and the window text.
#pragma once

#include <pm/pm.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/entryfield_edit.h"

namespace pm::controls {

inline constexpr USHORT kDefaultTextLimit = 32;
// EM_QUERYSEL and the other answers carry positions as signed 16-bit values.
inline constexpr USHORT kMaxTextLimit = 0x7fff;

enum EntryFieldFlags : uint16_t {
  kEntryChanged = 0x0001,    // the text changed since EM_QUERYCHANGED last asked
  kEntryOverwrite = 0x0002,  // typing replaces the character at the cursor
  kEntryFocused = 0x0004,
  kEntryCursorShown = 0x0008,  // the blinking cursor is in its visible phase
  kEntryTracking = 0x0010,     // a mouse drag is selecting
  kEntrySizePending = 0x0020,  // ES_MARGIN or ES_AUTOSIZE: the first placement adjusts the size
};

// The record in the window words. The text itself is the window text in the arena record.
struct EntryFieldState {
  uint16_t limit;
  uint16_t anchor;
  uint16_t cursor;
  uint16_t firstChar;
  uint16_t flags;
  uint16_t reserved;
};

// An entry field as one message sees it: its record, checked against its text.
struct EntryField {
  HWND hwnd = 0;
  ULONG style = 0;
  EntryFieldState s{};
  std::string text;

  EntrySelection Sel() const { return {s.anchor, s.cursor}; }
  bool Has(uint16_t flag) const { return (s.flags & flag) != 0; }
  bool ReadOnly() const { return (style & ES_READONLY) != 0; }
  // What is drawn: asterisks for ES_UNREADABLE.
  std::string Shown() const;
};

// Loads the field; nullopt when the window is gone. Positions beyond the text are pulled in,
// whoever put them there.
std::optional<EntryField> LoadField(HWND hwnd);
void SaveField(const EntryField& f);

// ---- Changes (entryfield_commands.cpp). Each loads the field afresh and tells the owner last,
// so that an owner that reacts (even by destroying the field) finds everything in order. ----

// Makes `sel` the selection and brings the cursor into view.
void SelectRange(HWND hwnd, EntrySelection sel);
// Replaces the selection with text (typing, pasting); EN_OVERFLOW when it does not fit. False
// when nothing was inserted.
bool InsertText(HWND hwnd, std::string_view text, bool typed);
// Backspace, Delete and EM_CLEAR.
bool EraseText(HWND hwnd, bool backward, bool selectionOnly);
bool CopySelection(HWND hwnd, bool cut);
bool PasteClipboard(HWND hwnd);
// Replaces the whole text, as WinSetWindowText does; the limit does not apply to it, only the
// most an entry field holds (kMaxTextLimit).
bool ReplaceAllText(HWND hwnd, std::string_view text);
void ToggleInsertMode(HWND hwnd);
// The first character shown (EM_SETFIRSTCHAR); false when beyond the text.
bool ShowFromChar(HWND hwnd, size_t first);
// Re-lays the text out after a change of size or font.
void Relayout(HWND hwnd);

// ---- Drawing (entryfield_paint.cpp) ----
void PaintEntryField(HPS hps, const EntryField& f);
// Where the cursor is drawn, for the blink to repaint just that.
RECTL CursorRect(const EntryField& f);

// ---- The clipboard (entryfield_clipboard.cpp) ----
bool PutTextOnClipboard(HAB hab, std::string_view text);
std::optional<std::string> TextFromClipboard(HAB hab);

}  // namespace pm::controls
