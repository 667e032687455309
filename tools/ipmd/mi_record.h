// gdb's machine interface as text: the records of its output, parsed from lines that may come
// in pieces, and the quoting of the strings of a command. Pure functions, without a desktop; a
// line that is not a record is refused, never half read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ipmd {

// A value of a result: a string, a tuple {name=value,...} or a list [value,...] or
// [name=value,...]; the items of a list of values have empty names.
struct MiValue {
  enum class Kind { kString, kTuple, kList };
  Kind kind = Kind::kString;
  std::string text;
  std::vector<std::pair<std::string, MiValue>> items;

  // The item of that name, or nullptr; a string's items are none.
  const MiValue* Find(std::string_view name) const;
  // The text of the string item of that name, empty when there is none.
  std::string TextOf(std::string_view name) const;
};

struct MiRecord {
  // '^' result, '*' exec, '+' status, '=' notify, '~' console, '@' target, '&' log, '(' prompt.
  char type = 0;
  std::optional<uint64_t> token;  // the number a command was given, on its result
  std::string cls;                // "done", "stopped", ...; the text of a stream record
  MiValue results;                // a tuple of the record's results
};

// The record of one line (without its line end); nullopt when the line is not one.
std::optional<MiRecord> ParseMiLine(std::string_view line);

// Collects what is read from gdb and gives back whole lines: the bytes of a line may come in
// several reads and several lines in one.
class MiLineBuffer {
 public:
  void Append(std::string_view bytes);
  // The next whole line without its "\n" or "\r\n"; false when none is complete yet.
  bool Next(std::string* line);

 private:
  std::string pending_;
  size_t start_ = 0;
};

// A C string as a command argument of the machine interface takes it: quoted, with \" \\ and
// control characters escaped.
std::string MiQuote(std::string_view text);

// A string quoted for the POSIX shell (gdb starts the program through /bin/sh), so that the
// shell gives it back as one word, as it is.
std::string ShellQuote(std::string_view text);

}  // namespace ipmd
