// ipmd.exe's pure parts about gdb: records of the machine interface parsed from lines that come
// in pieces, quoting for commands and the shell, addresses, and the texts of a stop.
#include "mi_record.h"

#include <gtest/gtest.h>

#include "stop_text.h"

namespace ipmd {
namespace {

// Tuples and lists both keep their members in `items` as pairs of name and value. Tuple members
// are looked up by name with Find and TextOf, list elements by index through `second`.
TEST(MiRecord, ParsesTheRecordsGdbWrites) {
  auto stopped = ParseMiLine(
      "*stopped,reason=\"breakpoint-hit\",bkptno=\"1\",frame={addr=\"0x5555\",func=\"f\","
      "args=[{name=\"a\",value=\"1\"}],arch=\"i386:x86-64\"},thread-id=\"1\","
      "stopped-threads=\"all\"");
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->type, '*');
  EXPECT_EQ(stopped->cls, "stopped");
  EXPECT_FALSE(stopped->token);
  EXPECT_EQ(stopped->results.TextOf("reason"), "breakpoint-hit");
  const MiValue* frame = stopped->results.Find("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->TextOf("arch"), "i386:x86-64");
  const MiValue* args = frame->Find("args");
  ASSERT_TRUE(args);
  ASSERT_EQ(args->items.size(), 1u);
  EXPECT_EQ(args->items[0].second.TextOf("name"), "a");

  // The digits before the type character are the token, absent from the record above. The trailing
  // carriage return must neither make the line invalid nor end up in msg.
  auto done = ParseMiLine("12^error,msg=\"Cannot access memory at address 0x1\"\r");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->type, '^');
  EXPECT_EQ(done->token, 12u);
  EXPECT_EQ(done->results.TextOf("msg"), "Cannot access memory at address 0x1");

  auto list = ParseMiLine("=x,ids=[\"1\",\"2\"],empty=[],none={}");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->results.Find("ids")->items.size(), 2u);
  EXPECT_EQ(list->results.Find("ids")->items[1].second.text, "2");
  EXPECT_TRUE(list->results.Find("empty")->items.empty());

  EXPECT_EQ(ParseMiLine("(gdb) ")->type, '(');
}

// The text of a stream record comes back in `cls`, without its quotes. The raw strings hold the
// backslashes just as they stand in the line: octal \101 and hexadecimal \x41 both give 'A', and
// \e gives 0x1b.
TEST(MiRecord, UndoesTheEscapesOfCStrings) {
  struct Case {
    const char* line;
    std::string text;
  } cases[] = {
      {R"(~"a\nb\tc\"d\\e")", "a\nb\tc\"d\\e"},
      {R"(&"\303\251\101\x41\e")", "\303\251AA\x1b"},
      {R"(@"")", ""},
  };
  for (const Case& c : cases) {
    auto r = ParseMiLine(c.line);
    ASSERT_TRUE(r) << c.line;
    EXPECT_EQ(r->cls, c.text) << c.line;
  }
}

// Among the refused lines, \400 is octal for 256 and does not fit a byte, the token of twenty
// nines exceeds 64 bits, and "5~" puts a token before a stream record. Plain program output must
// be refused too, so that it is not taken for a record.
TEST(MiRecord, RefusesWhatIsNoRecord) {
  for (const char* bad :
       {"", "hello from the program", "^", "^done,", "^done,a=", "^done,a=\"x", "^done,a=\"x\"b",
        "*stopped,f={a=\"1\"", "=x,l=[\"1\",]", "~\"abc", "~\"\\", "~\"\\400\"", "5~\"x\"",
        "^done,a=\"1\"}", "99999999999999999999^done"})
    EXPECT_FALSE(ParseMiLine(bad)) << bad;
  // The brackets balance, so the depth of 100 is the one thing wrong with this line.
  std::string deep = "^done,a=" + std::string(100, '[') + std::string(100, ']');
  EXPECT_FALSE(ParseMiLine(deep)) << "nesting is bounded";
}

// The pieces break inside words and hold anything from no complete line to one and a half, so Next
// is called until it returns false after each Append. The line end goes, "\r\n" as well as "\n",
// but the space after "(gdb)" stays.
TEST(MiRecord, GivesBackWholeLinesHoweverTheyCome) {
  MiLineBuffer buffer;
  std::vector<std::string> lines;
  std::string line;
  for (const char* piece : {"^do", "ne\r\n(gdb) \n*run", "ning,thread-id=\"all\"", "\n", "~\"x"}) {
    buffer.Append(piece);
    while (buffer.Next(&line)) lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"^done", "(gdb) ", "*running,thread-id=\"all\""}));
  EXPECT_FALSE(buffer.Next(&line)) << "the last line is not complete";
}

TEST(MiRecord, QuotesForCommandsAndTheShell) {
  // Byte 1 becomes three octal digits, the most such an escape can take, so a digit after it could
  // not be read as part of it. Parsing the quoted text as a stream record then has to return the
  // original.
  EXPECT_EQ(MiQuote("/a b/\"c\"\\d\n\x01"), "\"/a b/\\\"c\\\"\\\\d\\n\\001\"");
  auto back = ParseMiLine("~" + MiQuote("x \"y\" \\z\n\x01"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cls, "x \"y\" \\z\n\x01");
  EXPECT_EQ(ShellQuote("two words"), "'two words'");
  // Nothing can be escaped inside single quotes, so the quote is closed, \' written outside and a
  // new one opened. $HOME stays inside quotes and is not expanded.
  EXPECT_EQ(ShellQuote("it's $HOME"), "'it'\\''s $HOME'");
  EXPECT_EQ(ShellQuote(""), "''");
}

// Addresses are hexadecimal with or without 0x, and the whole text must be digits. Sixteen F's are
// the largest 64-bit value, and one digit more is refused rather than cut off. A leading space or
// minus sign is refused as well, though strtoull would take both.
TEST(StopText, ReadsAddressesAsTheyAreGiven) {
  struct Case {
    const char* text;
    std::optional<uint64_t> address;
  } cases[] = {
      {"55A1B2C3D4", 0x55A1B2C3D4ull},
      {"0x7fffe000", 0x7fffe000ull},
      {"0X1", 1ull},
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
      {"10000000000000000", {}},
      {"0x", {}},
      {"", {}},
      {"main+4", {}},
      {" 12", {}},
      {"-1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAddress(c.text), c.address) << c.text;
}

TEST(StopText, NamesTheMessageOfAStop) {
  EXPECT_EQ(MessageText(WM_PAINT), "WM_PAINT");
  EXPECT_EQ(MessageText(WM_USER), "WM_USER");
  EXPECT_EQ(MessageText(WM_USER + 5), "WM_USER+0x0005");
  // 0x0FFF lies just below WM_USER, which is 0x1000, so it is shown as a bare number and not as an
  // offset.
  EXPECT_EQ(MessageText(0x0FFF), "0x0FFF");
  StopArguments paint{ULONG(WM_PAINT), HWND(0x8000001A)};
  EXPECT_EQ(StopListLine("55A1", "ClientProc", paint),
            "stopped at 55A1 in ClientProc: WM_PAINT (0x0023) to 0x8000001A");
  EXPECT_EQ(StopLogLine("55A1", paint), "stop 55A1 WM_PAINT 0x8000001A");
  // A missing message is nullopt and not 0, because 0 is itself a message number, WM_NULL. An
  // empty function name drops the " in ..." part.
  StopArguments unknown{std::nullopt, NULLHANDLE};
  EXPECT_EQ(StopListLine("55A1", "", unknown), "stopped at 55A1: unknown message");
  EXPECT_EQ(StopLogLine("55A1", unknown), "stop 55A1 unknown 0x00000000");
}

}  // namespace
}  // namespace ipmd
