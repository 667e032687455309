// The text form of a profile file, written and read back exactly:
//
//   ; <header lines that explain the form>
//   [application]
//   key=a string value
//   key==binary data
//   ; end of profile
//
// Bytes below 0x20, 0x7F and above are written as \xHH, and so are blanks at either end of a
// name or value, '=' at the start of a string value, and '=', '[', ']', ';' anywhere in a name.
// A backslash stands for itself unless it starts \x and two hex digits (then it is written
// \x5C), so that OS/2 paths stay readable. The end line tells a whole file from a cut one.
// Pure text processing: no files, no locks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/profile_data.h"

namespace pm::shell {

std::string FormatProfile(const ProfileData& data);

struct ParsedProfile {
  ProfileData data;
  // False when the text does not look like a profile at all (it starts with something other
  // than a comment or an application line); `data` is then empty.
  bool recognised = true;
  // Lines that could not be read and were skipped, the first of them (1-based), and whether a
  // file of ours lost its end line: the values that were read are kept in every case.
  size_t damagedLines = 0;
  size_t firstDamagedLine = 0;
  bool truncated = false;

  bool Damaged() const { return damagedLines != 0 || truncated; }
};

// Reads what can be read: a damaged line is skipped, a cut last line is dropped rather than
// taken for a whole value, and keys under a damaged application line are skipped with it.
ParsedProfile ParseProfile(std::string_view text);

}  // namespace pm::shell
