// ConvertMsgToText and the virtual-key names: every named message number, every number between
// the runs and above 0xFFFF, and the buffer bounds.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "trace/virtual_key_names.h"

namespace {

// The named messages as runs of consecutive numbers; the numbers between the runs have no name.
struct Run {
  // names[i] belongs to number first + i. The run at 0x0004 has ten names and ends at 0x000D;
  // 0x000E is unnamed, and the next run starts at 0x000F.
  ULONG first;
  std::vector<const char*> names;
};

// The expected names are written out here, independently of the conversion under test. Position
// decides the number, so a name added or dropped inside a run shifts all those after it; a gap
// needs a new run.
const Run kRuns[] = {
    {0x0000, {"WM_NULL", "WM_CREATE", "WM_DESTROY"}},
    {0x0004,
     {"WM_ENABLE", "WM_SHOW", "WM_MOVE", "WM_SIZE", "WM_ADJUSTWINDOWPOS", "WM_CALCVALIDRECTS",
      "WM_SETWINDOWPARAMS", "WM_QUERYWINDOWPARAMS", "WM_HITTEST", "WM_ACTIVATE"}},
    {0x000F,
     {"WM_SETFOCUS", "WM_SETSELECTION", "WM_PPAINT", "WM_PSETFOCUS", "WM_PSYSCOLORCHANGE",
      "WM_PSIZE", "WM_PACTIVATE", "WM_PCONTROL"}},
    {0x0020,
     {"WM_COMMAND", "WM_SYSCOMMAND", "WM_HELP", "WM_PAINT", "WM_TIMER", "WM_SEM1", "WM_SEM2",
      "WM_SEM3", "WM_SEM4", "WM_CLOSE", "WM_QUIT", "WM_SYSCOLORCHANGE"}},
    {0x002D,
     {"WM_SYSVALUECHANGED", "WM_APPTERMINATENOTIFY", "WM_PRESPARAMCHANGED", "WM_CONTROL",
      "WM_VSCROLL", "WM_HSCROLL", "WM_INITMENU", "WM_MENUSELECT", "WM_MENUEND", "WM_DRAWITEM",
      "WM_MEASUREITEM", "WM_CONTROLPOINTER"}},
    {0x003A,
     {"WM_QUERYDLGCODE", "WM_INITDLG", "WM_SUBSTITUTESTRING", "WM_MATCHMNEMONIC",
      "WM_SAVEAPPLICATION"}},
    {0x0040, {"WM_FLASHWINDOW",    "WM_FORMATFRAME",     "WM_UPDATEFRAME",     "WM_FOCUSCHANGE",
              "WM_SETBORDERSIZE",  "WM_TRACKFRAME",      "WM_MINMAXFRAME",     "WM_SETICON",
              "WM_QUERYICON",      "WM_SETACCELTABLE",   "WM_QUERYACCELTABLE", "WM_TRANSLATEACCEL",
              "WM_QUERYTRACKINFO", "WM_QUERYBORDERSIZE", "WM_NEXTMENU",        "WM_ERASEBACKGROUND",
              "WM_QUERYFRAMEINFO", "WM_QUERYFOCUSCHAIN", "WM_OWNERPOSCHANGE",  "WM_CALCFRAMERECT"}},
    {0x0055, {"WM_WINDOWPOSCHANGED", "WM_ADJUSTFRAMEPOS"}},
    {0x0059, {"WM_QUERYFRAMECTLCOUNT"}},
    {0x005B, {"WM_QUERYHELPINFO", "WM_SETHELPINFO", "WM_ERROR", "WM_REALIZEPALETTE"}},
    {0x0060,
     {"WM_RENDERFMT", "WM_RENDERALLFMTS", "WM_DESTROYCLIPBOARD", "WM_PAINTCLIPBOARD",
      "WM_SIZECLIPBOARD", "WM_HSCROLLCLIPBOARD", "WM_VSCROLLCLIPBOARD", "WM_DRAWCLIPBOARD"}},
    {0x0070,
     {"WM_MOUSEMOVE", "WM_BUTTON1DOWN", "WM_BUTTON1UP", "WM_BUTTON1DBLCLK", "WM_BUTTON2DOWN",
      "WM_BUTTON2UP", "WM_BUTTON2DBLCLK", "WM_BUTTON3DOWN", "WM_BUTTON3UP", "WM_BUTTON3DBLCLK",
      "WM_CHAR", "WM_VIOCHAR", "WM_JOURNALNOTIFY"}},
    {0x00A0,
     {"WM_DDE_INITIATE", "WM_DDE_REQUEST", "WM_DDE_ACK", "WM_DDE_DATA", "WM_DDE_ADVISE",
      "WM_DDE_UNADVISE", "WM_DDE_POKE", "WM_DDE_EXECUTE", "WM_DDE_TERMINATE",
      "WM_DDE_INITIATEACK"}},
    {0x00AF, {"WM_DDE_LAST", "WM_QUERYCONVERTPOS"}},
    {0x0100, {"SM_SETHANDLE", "SM_QUERYHANDLE"}},
    {0x0120,
     {"BM_CLICK", "BM_QUERYCHECKINDEX", "BM_QUERYHILITE", "BM_SETHILITE", "BM_QUERYCHECK",
      "BM_SETCHECK", "BM_SETDEFAULT"}},
    {0x0140,
     {"EM_QUERYCHANGED", "EM_QUERYSEL", "EM_SETSEL", "EM_SETTEXTLIMIT", "EM_CUT", "EM_COPY",
      "EM_CLEAR", "EM_PASTE", "EM_QUERYFIRSTCHAR", "EM_SETFIRSTCHAR", "EM_QUERYREADONLY",
      "EM_SETREADONLY", "EM_SETINSERTMODE"}},
    {0x0160,
     {"LM_QUERYITEMCOUNT", "LM_INSERTITEM", "LM_SETTOPINDEX", "LM_DELETEITEM", "LM_SELECTITEM",
      "LM_QUERYSELECTION", "LM_SETITEMTEXT", "LM_QUERYITEMTEXTLENGTH", "LM_QUERYITEMTEXT",
      "LM_SETITEMHANDLE", "LM_QUERYITEMHANDLE", "LM_SEARCHSTRING", "LM_SETITEMHEIGHT",
      "LM_QUERYTOPINDEX", "LM_DELETEALL"}},
    {0x0170, {"CBM_SHOWLIST", "CBM_HILITE", "CBM_ISLISTSHOWING"}},
    {0x0180,
     {"MM_INSERTITEM", "MM_DELETEITEM", "MM_QUERYITEM", "MM_SETITEM", "MM_QUERYITEMCOUNT",
      "MM_STARTMENUMODE", "MM_ENDMENUMODE"}},
    {0x0188,
     {"MM_REMOVEITEM", "MM_SELECTITEM", "MM_QUERYSELITEMID", "MM_QUERYITEMTEXT",
      "MM_QUERYITEMTEXTLENGTH", "MM_SETITEMHANDLE", "MM_SETITEMTEXT", "MM_ITEMPOSITIONFROMID",
      "MM_ITEMIDFROMPOSITION", "MM_QUERYITEMATTR", "MM_SETITEMATTR", "MM_ISITEMVALID",
      "MM_QUERYITEMRECT"}},
    {0x01A0, {"SBM_SETSCROLLBAR", "SBM_SETPOS", "SBM_QUERYPOS", "SBM_QUERYRANGE"}},
    {0x01A6, {"SBM_SETTHUMBSIZE"}},
    {0x01E3, {"TBM_SETHILITE", "TBM_QUERYHILITE"}},
    {0x0410, {"WM_CHORD"}},
    {0x0413, {"WM_BUTTON1CLICK"}},
    {0x0416, {"WM_BUTTON2CLICK"}},
    {0x0419, {"WM_BUTTON3CLICK"}},
    {0x0420,
     {"WM_BEGINDRAG", "WM_ENDDRAG", "WM_SINGLESELECT", "WM_OPEN", "WM_CONTEXTMENU",
      "WM_CONTEXTHELP", "WM_TEXTEDIT", "WM_BEGINSELECT", "WM_ENDSELECT"}},
    {0x0431, {"MM_QUERYDEFAULTITEMID", "MM_SETDEFAULTITEMID"}},
    {0x0F00, {"WM_HELPBASE"}},
    {0x0FFF, {"WM_HELPTOP"}},
    {0x1001,
     {"HKM_DONE", "HKM_INSTALL", "HKM_RELEASE", "HKM_SUSPEND", "LM_INITIALIZE", "LM_SETFOCUS",
      "LM_SETHDGTEXT", "LM_SETTABSTOPS", "CLBM_GETFIRSTITEM", "CLBM_GETITEMTEXT",
      "CLBM_GETLASTITEM", "CLBM_GETNEXTITEM", "CLBM_GETPREVITEM"}},
};

// Flattens the runs into one entry per number. Where runs overlap, the later name replaces the
// earlier one and the map comes out smaller, which the size check in the first test notices.
std::map<ULONG, std::string> NamedMessages() {
  std::map<ULONG, std::string> named;
  for (const Run& run : kRuns) {
    for (size_t i = 0; i < run.names.size(); ++i) named[run.first + ULONG(i)] = run.names[i];
  }
  return named;
}

// Converts one number and checks what holds for any result: the function returns the buffer it was
// given, and the text ends inside it. A number without a name gives an empty string.
std::string Convert(ULONG msg) {
  char buffer[MSGNAME_SIZE];
  // Filling the buffer with a visible character keeps a leftover zero from passing for the
  // terminator.
  std::memset(buffer, '@', sizeof buffer);
  EXPECT_EQ(ConvertMsgToText(msg, buffer), buffer);
  EXPECT_NE(std::memchr(buffer, '\0', sizeof buffer), nullptr) << "no zero in the buffer";
  // strnlen keeps the read inside the buffer even when the terminator check above has failed,
  // since EXPECT does not stop the function.
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

TEST(ConvertMsgToText, NamesTheTableAndNothingElseBelow0x10000) {
  std::map<ULONG, std::string> named = NamedMessages();
  // Guards the table itself: a lost name or overlapping runs would otherwise weaken the comparison
  // below without any sign.
  ASSERT_EQ(named.size(), 207u);
  for (ULONG msg = 0; msg <= 0xFFFF; ++msg) {
    auto it = named.find(msg);
    // Walks through all 65536 values, gaps included. ASSERT stops at the first difference, so one
    // shifted run does not produce a flood of failures.
    ASSERT_EQ(Convert(msg), it == named.end() ? "" : it->second) << std::hex << "0x" << msg;
  }
}

TEST(ConvertMsgToText, TheWhole32BitNumberCounts) {
  for (const auto& [msg, name] : NamedMessages()) {
    // WM_COMMAND, 0x0020, becomes 0x00010020, 0x10000020 and 0xFFFF0020. A conversion that looked
    // only at the low 16 bits would still answer with the name.
    for (ULONG high : {0x00010000u, 0x10000000u, 0xFFFF0000u}) {
      ASSERT_EQ(Convert(msg | high), "") << std::hex << "0x" << (msg | high);
    }
  }
  EXPECT_EQ(Convert(0xFFFFFFFF), "");
}

TEST(ConvertMsgToText, Examples) {
  // The numbers sit on the edges of runs: 0x0003 follows the first run, 0x1000 comes just before
  // the last one, and 0x100E is one past its end, as 0x1001 + 12 = 0x100D is the thirteenth and
  // final name. The entries given by constant also tie the table to the values in the public
  // header.
  const std::pair<ULONG, const char*> examples[] = {
      {0x0000, "WM_NULL"},
      {0x0003, ""},
      {0x1000, ""},
      {0x1001, "HKM_DONE"},
      {0x1004, "HKM_SUSPEND"},
      {0x100D, "CLBM_GETPREVITEM"},
      {0x100E, ""},
      {WM_CHAR, "WM_CHAR"},
      {WM_BUTTON2CLICK, "WM_BUTTON2CLICK"},
      {WM_HELPTOP, "WM_HELPTOP"},
  };
  for (const auto& [msg, name] : examples) EXPECT_EQ(Convert(msg), name) << std::hex << msg;
}

TEST(ConvertMsgToText, TheLongestNamesFillTheBufferExactly) {
  // Both names have 22 characters, so with the terminator they take up the full 23 bytes. They are
  // the eighth name of the run at 0x0160 and the fifth of the run at 0x0188.
  for (ULONG msg : {0x0167u, 0x018Cu}) {
    char buffer[MSGNAME_SIZE + 1];
    // The extra byte lies just past the size the function may use, so an overrun by one changes
    // it.
    buffer[MSGNAME_SIZE] = '@';
    ConvertMsgToText(msg, buffer);
    EXPECT_EQ(std::strlen(buffer), size_t(MSGNAME_SIZE - 1));
    EXPECT_EQ(buffer[MSGNAME_SIZE], '@') << "written past the 23 bytes";
  }
  EXPECT_EQ(Convert(0x0167), "LM_QUERYITEMTEXTLENGTH");
  EXPECT_EQ(Convert(0x018C), "MM_QUERYITEMTEXTLENGTH");
  // A null buffer is handed back as null, with nothing written.
  EXPECT_EQ(ConvertMsgToText(WM_PAINT, nullptr), nullptr);
}

TEST(VirtualKeyName, NamesTheCodesUpTo0x38) {
  // These 32 names cover codes 0x00 to 0x1F in order, so their position is the code.
  const char* const expected[] = {
      "NULL",        "VK_BUTTON1",   "VK_BUTTON2",  "VK_BUTTON3", "VK_BREAK",    "VK_BACKSPACE",
      "VK_TAB",      "VK_BACKTAB",   "VK_NEWLINE",  "VK_SHIFT",   "VK_CTRL",     "VK_ALT",
      "VK_ALTGRAF",  "VK_PAUSE",     "VK_CAPSLOCK", "VK_ESC",     "VK_SPACE",    "VK_PAGEUP",
      "VK_PAGEDOWN", "VK_END",       "VK_HOME",     "VK_LEFT",    "VK_UP",       "VK_RIGHT",
      "VK_DOWN",     "VK_PRINTSCRN", "VK_INSERT",   "VK_DELETE",  "VK_SCRLLOCK", "VK_NUMLOCK",
      "VK_ENTER",    "VK_SYSRQ"};
  ULONG vk = 0;
  for (const char* name : expected) EXPECT_STREQ(vimb::VirtualKeyName(vk++), name);
  // vk carries on from the loop above: F1 is 0x20 and F24 is 0x37, which leaves 0x38 for the last
  // name.
  for (int f = 1; f <= 24; ++f) {
    EXPECT_EQ(std::string(vimb::VirtualKeyName(vk++)), "VK_F" + std::to_string(f));
  }
  // Fixed codes back up the running counter: 0x20 + 11 = 0x2B.
  EXPECT_STREQ(vimb::VirtualKeyName(0x2B), "VK_F12");
  EXPECT_STREQ(vimb::VirtualKeyName(0x38), "VK_ENDDRAG");
  // Outside the table the result is a null pointer, not the empty string ConvertMsgToText gives,
  // so callers must test it before use. 0x39 is the first code past the end, and 0xFFFFFFFF would
  // slip through a signed comparison as -1.
  for (ULONG code : {0x39u, 0xFFu, 0xFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(vimb::VirtualKeyName(code), nullptr) << std::hex << code;
  }
}

}  // namespace
