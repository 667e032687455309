#include "journal_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace pmctl {

namespace {

struct MessageName {
  ULONG msg;
  const char* name;
};

constexpr MessageName kMessages[] = {
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
    {WM_BUTTON1UP, "WM_BUTTON1UP"},
    {WM_BUTTON1DBLCLK, "WM_BUTTON1DBLCLK"},
    {WM_BUTTON2DOWN, "WM_BUTTON2DOWN"},
    {WM_BUTTON2UP, "WM_BUTTON2UP"},
    {WM_BUTTON2DBLCLK, "WM_BUTTON2DBLCLK"},
    {WM_BUTTON3DOWN, "WM_BUTTON3DOWN"},
    {WM_BUTTON3UP, "WM_BUTTON3UP"},
    {WM_BUTTON3DBLCLK, "WM_BUTTON3DBLCLK"},
    {WM_CHAR, "WM_CHAR"},
};

// A whole number of the text, all of it, within [min, max].
bool Number(const std::string& text, long long min, long long max, long long* value) {
  if (text.empty()) return false;
  const char* start = text.c_str();
  char* end = nullptr;
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  errno = 0;
  long long v = hex ? (long long)std::strtoull(start + 2, &end, 16) : std::strtoll(start, &end, 10);
  if (errno != 0 || *end != 0 || (hex && end == start + 2) || v < min || v > max) return false;
  *value = v;
  return true;
}

}  // namespace

bool JournalEntry::operator==(const JournalEntry& other) const {
  return delay == other.delay && qmsg.msg == other.qmsg.msg && qmsg.mp1 == other.qmsg.mp1 &&
         qmsg.mp2 == other.qmsg.mp2 && qmsg.ptl.x == other.qmsg.ptl.x &&
         qmsg.ptl.y == other.qmsg.ptl.y;
}

const char* const kJournalHeader =
    "# pmctl journal 1: the input of a desktop, one message a line\n"
    "# DELAY MESSAGE X Y MP1 MP2\n";

const char* const kJournalFormatHelp =
    "The file is text. Its first line is \"# pmctl journal 1...\"; every line that begins with\n"
    "# is a comment, and so is what follows # on a line. Every other line is one message:\n"
    "  DELAY MESSAGE X Y MP1 MP2\n"
    "  DELAY    milliseconds since the message of the line before (0 for the first)\n"
    "  MESSAGE  WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK (and the same\n"
    "           for buttons 2 and 3), or WM_CHAR\n"
    "  X Y      the pointer in desktop coordinates, the origin at the bottom left\n"
    "  MP1 MP2  the message's two parameters as PM gave them, 0x and 8 hexadecimal digits;\n"
    "           for WM_CHAR they are the key's flags, repeat count and scan code, and its\n"
    "           character and virtual key\n"
    "For example:\n"
    "  0 WM_MOUSEMOVE 312 540 0x002A0038 0x00000000\n"
    "  105 WM_BUTTON1DOWN 312 540 0x002A0038 0x00000000\n"
    "  230 WM_CHAR 312 540 0x1E010005 0x00000061  # a\n";

const char* JournalMessageName(ULONG msg) {
  for (const MessageName& m : kMessages)
    if (m.msg == msg) return m.name;
  return nullptr;
}

std::string FormatJournalLine(const JournalEntry& entry) {
  const QMSG& q = entry.qmsg;
  const char* name = JournalMessageName(q.msg);
  char line[160];
  std::snprintf(line, sizeof line, "%lu %s %ld %ld 0x%08lX 0x%08lX", (unsigned long)entry.delay,
                name ? name : "WM_NULL", (long)q.ptl.x, (long)q.ptl.y,
                (unsigned long)LONGFROMMP(q.mp1), (unsigned long)LONGFROMMP(q.mp2));
  std::string text = line;
  USHORT fs = SHORT1FROMMP(q.mp1);
  USHORT chr = SHORT1FROMMP(q.mp2);
  if (q.msg == WM_CHAR && (fs & KC_CHAR) && !(fs & KC_KEYUP) && chr > 0x20 && chr < 0x7F &&
      chr != '#')
    text += std::string("  # ") + char(chr);
  return text + "\n";
}

std::optional<std::vector<JournalEntry>> ParseJournal(const std::string& text, std::string* error) {
  std::vector<JournalEntry> entries;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (number == 1 && line.rfind("# pmctl journal 1", 0) != 0)
      return fail("not a journal file: it must begin with \"# pmctl journal 1\"");
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w.size() != 6) {
      return fail("a message line has 6 fields (DELAY MESSAGE X Y MP1 MP2), this one " +
                  std::to_string(w.size()));
    }
    JournalEntry e;
    long long v = 0;
    if (!Number(w[0], 0, 0xFFFFFFFFLL, &v)) return fail("bad DELAY '" + w[0] + "'");
    e.delay = ULONG(v);
    const MessageName* found = nullptr;
    for (const MessageName& m : kMessages)
      if (w[1] == m.name) found = &m;
    if (!found) return fail("unknown MESSAGE '" + w[1] + "'");
    e.qmsg.msg = found->msg;
    if (!Number(w[2], -32768, 32767, &v)) return fail("bad X '" + w[2] + "'");
    e.qmsg.ptl.x = LONG(v);
    if (!Number(w[3], -32768, 32767, &v)) return fail("bad Y '" + w[3] + "'");
    e.qmsg.ptl.y = LONG(v);
    if (!Number(w[4], 0, 0xFFFFFFFFLL, &v)) return fail("bad MP1 '" + w[4] + "'");
    e.qmsg.mp1 = MPFROMLONG(ULONG(v));
    if (!Number(w[5], 0, 0xFFFFFFFFLL, &v)) return fail("bad MP2 '" + w[5] + "'");
    e.qmsg.mp2 = MPFROMLONG(ULONG(v));
    entries.push_back(e);
  }
  if (number == 0) return fail("the file is empty: it must begin with \"# pmctl journal 1\"");
  return entries;
}

}  // namespace pmctl
