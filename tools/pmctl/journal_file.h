// The text files of pmctl record and pmctl play: one input message a line with the time since
// the line before, readable and editable by hand. Pure formatting and parsing, without a
// desktop, so that it can be tested on its own.
#pragma once

#include <pm/pm.h>

#include <optional>
#include <string>
#include <vector>

namespace pmctl {

struct JournalEntry {
  ULONG delay = 0;  // milliseconds since the entry before
  QMSG qmsg{};      // msg, mp1, mp2 and ptl count; the window is the one the input reaches
  bool operator==(const JournalEntry& other) const;
};

// The lines that begin every file, each a comment, ending with a line feed.
extern const char* const kJournalHeader;
// What the help text says of the format.
extern const char* const kJournalFormatHelp;

// The name of a message a journal file may hold, or nullptr for any other.
const char* JournalMessageName(ULONG msg);

// One line for the entry, with its line feed.
std::string FormatJournalLine(const JournalEntry& entry);

// Parses a whole file. On failure returns nothing and says in `error` which line is wrong and
// why.
std::optional<std::vector<JournalEntry>> ParseJournal(const std::string& text, std::string* error);

}  // namespace pmctl
