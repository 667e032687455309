// The file form of a help library, as pmipfc writes it and the help manager reads it: UTF-8
// text, one record a line, a keyword first and its arguments after single blanks; text is the
// rest of the line, taken exactly.
//
//   PMHELP 1                        the form and its version; always the first line
//   TITLE <text>                    the library's title (at most once, before the panels)
//   PANEL <res> <level> <name>      a panel: resource id (0: none), heading level, name or ""
//   HEADING <text>                  its title; the record right after PANEL
//   PARAGRAPH <depth>               a block of flowing text at a list depth
//   ITEM <ul|ol|sl> <depth> <number> <compact|spaced>
//   LINES <depth>                   a block whose line breaks and blanks are kept
//   TEXT <text>                     text of the current block
//   EMPHASIS <text>                 emphasised text of the current block
//   BREAK                           a line break in the current block
//   END                             the last line: a whole file, not a cut one
//
// Pure text processing: no files, no locks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "help/library.h"

namespace pm::help {

inline constexpr size_t kMaxLibraryBytes = 32u << 20;

std::string FormatLibrary(const Library& library);

struct LibraryParse {
  bool ok = false;
  Library library;
  size_t errorLine = 0;  // 1-based line of the first fault
  std::string error;     // what is wrong with it
};

// Reads the file form. A fault anywhere rejects the whole library: a damaged help file shows
// nothing rather than half of its panels.
LibraryParse ParseLibrary(std::string_view text);

}  // namespace pm::help
