// Pointing at windows of other programs with F12, F11 and a click, and what the Information
// dialog then shows about them: each field against the window system's own answers, the
// procedure address against the debugger's view of the owning process, and the lineage lists.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "class_index_names.h"
#include "resource_ids.h"
#include "zoravent_fixture.h"

namespace zoravent::test {
namespace {

constexpr USHORT kHandleField = 101;  // sampleapp's entry field that holds its client's handle
constexpr USHORT kEmptyField = 125;
constexpr USHORT kCheckBox = 110;
constexpr USHORT kMle = 131;

std::string Hex8(ULONG value) {
  CHAR text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

std::string ProcText(PVOID proc) {
  CHAR text[32];
  std::snprintf(text, sizeof text, "0x%jX",
                static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(proc)));
  return text;
}

std::vector<std::string> Pieces(const char* text) {
  std::vector<std::string> out;
  for (const char* p = text;;) {
    const char* comma = std::strchr(p, ',');
    if (!comma) break;
    out.emplace_back(p, comma);
    p = comma + 1;
  }
  return out;
}

class InfoTest : public ZoraventTest {
 protected:
  void SetUp() override {
    ZoraventTest::SetUp();
    StartSampleApp();
  }

  // Takes the window under the pointer with F12 while sampleapp has the focus, so that the hook
  // harvests inside sampleapp.
  void TakeWithF12(HWND window) {
    Activate(controls_);
    MoveTo(window);
    Keys({VK_F12});
  }

  // Every field that the window system answers for itself, once the dialog shows them all.
  void ExpectFieldsOf(HWND window, const char* className, const char* indexName) {
    CLASSINFO ci{};
    ASSERT_TRUE(WinQueryClassInfo(WinQueryAnchorBlock(window), className, &ci));
    ULONG style = WinQueryWindowULong(window, QWL_STYLE);
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    CHAR rect[64];
    std::snprintf(rect, sizeof rect, "(%5ld,%5ld,%5ld,%5ld)", long(swp.x), long(swp.y),
                  long(swp.cx), long(swp.cy));
    PID pid = 0;
    TID tid = 0;
    WinQueryWindowProcess(window, &pid, &tid);
    std::vector<std::pair<USHORT, std::string>> fields = {
        {kInfoHandle, Hex8(window)},
        {kInfoClassName, className},
        {kInfoClassIndex, indexName},
        {kInfoClassStyle, Hex8(ci.flClassStyle)},
        {kInfoWindowStyle, Hex8(style)},
        {kInfoData, std::to_string(ci.cbWindowData)},
        {kInfoWindowId, std::to_string(WinQueryWindowUShort(window, QWS_ID))},
        {kInfoRectangle, rect},
        {kInfoProcess, std::to_string(pid)},
        {kInfoThread, std::to_string(tid)},
        {kInfoTitle, Text(window).substr(0, 50)},
    };
    // The style names: the control's own, then the window's, then the class's.
    StyleNames names{};
    names.style = ci.flClassStyle;
    StyleAddStyles(&names, STYLES_CLASS, className);
    names.style = style;
    StyleAddStyles(&names, STYLES_WINDOW, className);
    StyleAddStyles(&names, STYLES_CONTROL, className);
    std::vector<std::string> styles;
    for (int i = 1; i < CLASSINDEX_COUNT; ++i)
      for (auto& n : Pieces(names.classTexts[i])) styles.push_back(n);
    for (auto& n : Pieces(names.windowStyles)) styles.push_back(n);
    for (auto& n : Pieces(names.classStyles)) styles.push_back(n);
    HWND list = WinWindowFromID(info_, kInfoStyles);
    WaitFor([&] {
      for (auto& [id, text] : fields)
        if (InfoField(id) != text) return false;
      return ListItems(list) == styles;
    });
    for (auto& [id, text] : fields) EXPECT_EQ(InfoField(id), text) << "field " << id;
    EXPECT_EQ(ListItems(list), styles);
  }
};

TEST_F(InfoTest, F12OverAnEntryFieldOfAnotherProgramShowsEverythingAboutIt) {
  StartZoravent();
  // The key reaches the hook in the program with the focus: sampleapp itself, or zoravent, whose
  // hook has the window's own program harvest it.
  for (HWND focus : {controls_, main_}) {
    SCOPED_TRACE(focus == main_ ? "the focus in zoravent" : "the focus in sampleapp");
    HWND field = WinWindowFromID(controls_, kHandleField);
    Activate(focus);
    MoveTo(field);
    Keys({VK_F12});
    ASSERT_TRUE(WaitShown(field));
    ExpectFieldsOf(field, "#6", "WC_ENTRYFIELD");
    EXPECT_EQ(InfoField(kInfoCommandLine), BinPath("sampleapp").substr(0, 50));
    PVOID proc = WinQueryWindowPtr(field, QWP_PFNWP);
    ASSERT_TRUE(proc);
    std::string shown = InfoField(kInfoProcedure);
    EXPECT_EQ(shown, ProcText(proc));
    // Read in sampleapp, the address is the entry field's window procedure.
    EXPECT_NE(SymbolAt(samplePid_, shown).find("EntryFieldProc"), std::string::npos)
        << SymbolAt(samplePid_, shown);
    // Another window in between, so that the next round's take is a new one.
    Activate(sampleApp_);
    MoveTo(WinWindowFromID(sampleApp_, FID_CLIENT));
    Keys({VK_F12});
    ASSERT_TRUE(WaitShown(WinWindowFromID(sampleApp_, FID_CLIENT)));
  }
}

TEST_F(InfoTest, F12OverAClientWindowShowsTheProgramsOwnProcedure) {
  StartZoravent();
  HWND client = WinWindowFromID(sampleApp_, FID_CLIENT);
  ASSERT_TRUE(client);
  Activate(sampleApp_);
  MoveTo(client);
  Keys({VK_F12});
  ASSERT_TRUE(WaitShown(client));
  ExpectFieldsOf(client, "SampleClient", "WC_OTHER");
  std::string shown = InfoField(kInfoProcedure);
  EXPECT_EQ(shown, ProcText(WinQueryWindowPtr(client, QWP_PFNWP)));
  EXPECT_NE(SymbolAt(samplePid_, shown).find("ClientProc"), std::string::npos)
      << SymbolAt(samplePid_, shown);
  // The whole address shows: nothing of it reaches the field's right edge, neither of this one
  // nor of the widest one this host can have, twelve of any hexadecimal digit.
  ClickOn(WinWindowFromID(main_, kShowInfo));
  HWND procField = WinWindowFromID(info_, kInfoProcedure);
  RECTL field = ScreenRect(procField);
  RECTL edge{field.xRight - 3, field.yBottom, field.xRight, field.yTop};
  auto uniform = [](const std::vector<uint32_t>& pels) {
    return std::count(pels.begin(), pels.end(), pels.front()) == std::ptrdiff_t(pels.size());
  };
  std::vector<uint32_t> shownPels;
  // Painted once the text is there and two looks in a row see the same.
  auto painted = [&](const std::vector<uint32_t>& unlike) {
    return WaitFor([&] {
      std::vector<uint32_t> now = Pels(field);
      bool settled = now == shownPels && !uniform(now) && now != unlike;
      shownPels = now;
      return settled;
    });
  };
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowShowing(info_); }));
  ASSERT_TRUE(painted({})) << "the procedure field was not painted";
  EXPECT_TRUE(uniform(Pels(edge))) << "the procedure " << shown << " is cut at the field's edge";
  for (char digit : std::string("0123456789ABCDEF")) {
    std::string widest = "0x" + std::string(12, digit);
    std::vector<uint32_t> before = shownPels;
    ASSERT_TRUE(WinSetWindowText(procField, widest.c_str()));
    ASSERT_TRUE(painted(before)) << widest << " was not painted";
    EXPECT_TRUE(uniform(Pels(edge))) << widest << " is cut at the field's edge";
  }
}

TEST_F(InfoTest, F11BrowsesOverWindowsOfTwoProgramsAndAClickEndsItUnseen) {
  StartZoravent();
  HWND field = WinWindowFromID(controls_, kHandleField);
  HWND client = WinWindowFromID(sampleApp_, FID_CLIENT);
  HWND own = WinWindowFromID(main_, kShowInfo);
  HWND check = WinWindowFromID(controls_, kCheckBox);
  Activate(controls_);
  Keys({VK_F11});
  struct Step {
    HWND window;
    pid_t pid;
  } steps[] = {
      // A window of zoravent's first: its input comes after the move that the toggle posts to
      // zoravent, so that move cannot take its stale window after the steps that follow.
      {own, pid_},
      {field, samplePid_},
      {client, samplePid_},
  };
  for (const Step& s : steps) {
    MoveTo(s.window);
    ASSERT_TRUE(WaitShown(s.window))
        << Hex8(s.window) << " wanted, the dialog shows " << InfoField(kInfoHandle);
    EXPECT_EQ(WaitInfoField(kInfoProcess, std::to_string(s.pid)), std::to_string(s.pid));
  }
  ClickOn(check);
  ASSERT_TRUE(WaitShown(check));
  EXPECT_FALSE(Checked(check)) << "the click that selects does not reach the program";
  EXPECT_FALSE(Checked(own));
  // Browsing has ended: moving on takes nothing.
  MoveTo(field);
  Move(Centre(field).x + 1, Centre(field).y);
  WinSendMsg(main_, WM_QUERYDLGCODE, nullptr, nullptr);
  EXPECT_EQ(InfoField(kInfoHandle), Hex8(check));
}

TEST_F(InfoTest, TheHighlightChangesTheTargetsPelsUntilTheNextTargetIsTaken) {
  StartZoravent();
  HWND first = WinWindowFromID(controls_, kEmptyField);
  HWND second = WinWindowFromID(controls_, kCheckBox);
  RECTL a = ScreenRect(first), b = ScreenRect(second);
  Activate(controls_);
  std::vector<uint32_t> beforeA = Pels(a), beforeB = Pels(b);
  MoveTo(first);
  Keys({VK_F12});
  ASSERT_TRUE(WaitShown(first));
  EXPECT_NE(Pels(a), beforeA);
  EXPECT_EQ(Pels(b), beforeB);
  MoveTo(second);
  Keys({VK_F12});
  ASSERT_TRUE(WaitShown(second));
  EXPECT_EQ(Pels(a), beforeA) << "the old target comes back exactly";
  EXPECT_NE(Pels(b), beforeB);
  // Taking the same window again leaves the highlight as it is.
  std::vector<uint32_t> drawn = Pels(b);
  Keys({VK_F12});
  WinSendMsg(main_, WM_QUERYDLGCODE, nullptr, nullptr);
  EXPECT_EQ(Pels(b), drawn);
}

TEST_F(InfoTest, ChoosingAHighlightStyleTakesTheHighlightAwayAndTheNextTargetGetsTheNewOne) {
  WriteSetting("zoravent", "LOC", "MODE", "0,0");
  StartZoravent();
  ClickOn(WinWindowFromID(main_, kShowMode));
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(mode_); }));
  // zoravent keeps the activation throughout, so that nothing repaints the target meanwhile.
  Activate(mode_);
  WaitPainted(controls_);
  HWND field = WinWindowFromID(controls_, kEmptyField);
  RECTL rect = ScreenRect(field);
  std::vector<uint32_t> plain = Pels(rect);
  MoveTo(field);
  Keys({VK_F12});
  ASSERT_TRUE(WaitShown(field));
  std::vector<uint32_t> outlined = Pels(rect);
  ASSERT_NE(outlined, plain);
  ClickOn(WinWindowFromID(mode_, kModeHiliteFill));
  EXPECT_TRUE(WaitFor([&] { return Pels(rect) == plain; }))
      << "the highlight goes with the old style";
  MoveTo(field);
  Keys({VK_F12});
  ASSERT_TRUE(WaitFor([&] { return Pels(rect) != plain; })) << "the target is taken afresh";
  std::vector<uint32_t> filled = Pels(rect);
  EXPECT_NE(filled, outlined) << "and filled now";
  // Source Handle draws nothing, so the highlight goes before it, and Source Window again draws
  // the next target afresh.
  ClickOn(WinWindowFromID(mode_, kModeSourceHandle));
  EXPECT_TRUE(WaitFor([&] { return Pels(rect) == plain; }));
  ClickOn(WinWindowFromID(mode_, kModeSourceWindow));
  MoveTo(field);
  Keys({VK_F12});
  EXPECT_TRUE(WaitFor([&] { return Pels(rect) == filled; }));
  EXPECT_EQ(ExitZoravent(), 0);
  EXPECT_EQ(Pels(rect), plain);
}

TEST_F(InfoTest, SourceHandleAndHighlightNoneDrawNothing) {
  struct Case {
    const char* what;
    PCSZ key;
    PCSZ value;
  } cases[] = {{"Source Handle", "SOURCE", "H"}, {"highlight None", "HILITE", "N"}};
  HWND field = WinWindowFromID(controls_, kEmptyField);
  RECTL rect = ScreenRect(field);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folder = std::string("draw-") + c.key;
    WriteSetting(folder, "MODE", c.key, c.value);
    StartZoravent(folder);
    Activate(controls_);
    std::vector<uint32_t> before = Pels(rect);
    MoveTo(field);
    Keys({VK_F12});
    ASSERT_TRUE(WaitShown(field));
    WaitPainted(controls_);
    EXPECT_EQ(Pels(rect), before);
    EXPECT_EQ(ExitZoravent(), 0);
  }
}

TEST_F(InfoTest, LevelChildTakesTheControlAndLevelFrameItsFrame) {
  HWND field = WinWindowFromID(controls_, kHandleField);
  struct Case {
    PCSZ level;
    HWND expected;
  } cases[] = {{"C", field}, {"F", controls_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    std::string folder = std::string("level-") + c.level;
    WriteSetting(folder, "MODE", "LEVEL", c.level);
    StartZoravent(folder);
    Activate(controls_);
    MoveTo(field);
    Keys({VK_F12});
    EXPECT_TRUE(WaitShown(c.expected));
    EXPECT_EQ(ExitZoravent(), 0);
  }
}

TEST_F(InfoTest, WithSourceHandleAnEntryFieldThatNamesAWindowMakesItTheTarget) {
  WriteSetting("zoravent", "MODE", "SOURCE", "H");
  StartZoravent();
  HWND named = WinWindowFromID(controls_, kHandleField);
  HWND client = WinWindowFromID(sampleApp_, FID_CLIENT);
  ASSERT_EQ(Text(named), Hex8(client));
  Activate(controls_);
  MoveTo(named);
  Keys({VK_F12});
  ASSERT_TRUE(WaitShown(client));
  EXPECT_EQ(WaitInfoField(kInfoClassName, "SampleClient"), "SampleClient");
  EXPECT_EQ(InfoField(kInfoProcedure), ProcText(WinQueryWindowPtr(client, QWP_PFNWP)));

  // Any other text leaves the entry field itself the target.
  HWND other = WinWindowFromID(controls_, kEmptyField);
  for (const char* text : {"", "12345", "0x", "hello"}) {
    SCOPED_TRACE(text);
    ClickOn(other);
    Type({"End", "Shift+Home", "Delete"});
    for (const char* c = text; *c; ++c) Type({std::string(1, *c)});
    ASSERT_EQ(Text(other), text);
    MoveTo(named);
    Keys({VK_F12});
    ASSERT_TRUE(WaitShown(client));
    MoveTo(other);
    Keys({VK_F12});
    EXPECT_TRUE(WaitShown(other));
  }
}

TEST_F(InfoTest, TheLineageListsShowEveryParentAndOwnerUnderTheirHeading) {
  // The dialogs go where sampleapp's windows leave room.
  WriteSetting("zoravent", "LOC", "INFO", "0,0");
  WriteSetting("zoravent", "LOC", "ZOR", "0,405");
  StartZoravent();
  HWND mle = WinWindowFromID(controls_, kMle);
  HWND scroll = WinWindowFromID(mle, FID_VERTSCROLL);
  ASSERT_TRUE(scroll);
  TakeWithF12(scroll);
  ASSERT_TRUE(WaitShown(scroll));
  auto lineOf = [](HWND w) {
    std::string title = Text(w).substr(0, 100);
    CHAR name[CLASSNAME_SIZE] = {};
    WinQueryClassName(w, sizeof name, name);
    CHAR line[256];
    std::snprintf(line, sizeof line, "%s\t%s\t%4d\t%08lX",
                  title.empty() ? "< none >" : title.c_str(),
                  ClassDesignation(ClassNameQueryIndex(name), name),
                  int(WinQueryWindowUShort(w, QWS_ID)), static_cast<unsigned long>(w));
    return std::string(line);
  };
  HWND desktop = WinQueryDesktopWindow(hab_, 0);
  std::vector<std::string> parents, owners;
  for (HWND w = WinQueryWindow(scroll, QW_PARENT); w; w = WinQueryWindow(w, QW_PARENT)) {
    parents.push_back(lineOf(w));
    if (w == desktop) break;
  }
  for (HWND w = WinQueryWindow(scroll, QW_OWNER); w; w = WinQueryWindow(w, QW_OWNER))
    owners.push_back(lineOf(w));
  ASSERT_EQ(parents.size(), 3u) << "the multi-line entry field, the dialog and the desktop";
  ASSERT_GE(owners.size(), 2u);
  auto inner = [&](USHORT id) {
    // The inner list is the sibling that the tab-stop list box owns.
    HWND control = WinWindowFromID(info_, id);
    HENUM e = WinBeginEnumWindows(info_);
    HWND found = 0;
    for (HWND w; (w = WinGetNextWindow(e));) {
      if (WinQueryWindow(w, QW_OWNER) == control && WinQueryWindowUShort(w, QWS_ID) == 0xFFF0)
        found = w;
    }
    WinEndEnumWindows(e);
    return found;
  };
  WaitFor([&] { return ListItems(inner(kInfoOwners)) == owners; });
  EXPECT_EQ(ListItems(inner(kInfoParents)), parents);
  EXPECT_EQ(ListItems(inner(kInfoOwners)), owners);
  // The same lists through the tab-stop list boxes themselves.
  EXPECT_EQ(ListItems(WinWindowFromID(info_, kInfoParents)), parents);
  ClickOn(WinWindowFromID(main_, kShowInfo));
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(info_); }));
  // Each list has its heading above it.
  for (USHORT id : {kInfoParents, kInfoOwners}) {
    HENUM e = WinBeginEnumWindows(info_);
    int headings = 0;
    for (HWND w; (w = WinGetNextWindow(e));) {
      if (WinQueryWindow(w, QW_OWNER) != WinWindowFromID(info_, id) ||
          WinQueryWindowUShort(w, QWS_ID) != 0xFFF1 || !WinIsWindowVisible(w))
        continue;
      ++headings;
      EXPECT_EQ(ScreenRect(w).yBottom, ScreenRect(inner(id)).yTop);
    }
    WinEndEnumWindows(e);
    EXPECT_EQ(headings, 1);
  }

  // Tab goes from list to list, into the inner lists, never to the invisible controls.
  Activate(info_);
  std::vector<HWND> focused;
  for (int i = 0; i < 4; ++i) {
    Keys({VK_TAB});
    focused.push_back(WinQueryFocus(HWND_DESKTOP));
  }
  for (HWND w : focused) {
    EXPECT_NE(w, WinWindowFromID(info_, kInfoParents));
    EXPECT_NE(w, WinWindowFromID(info_, kInfoOwners));
  }
  EXPECT_NE(std::find(focused.begin(), focused.end(), inner(kInfoParents)), focused.end());
  EXPECT_NE(std::find(focused.begin(), focused.end(), inner(kInfoOwners)), focused.end());
}

// A program whose file name is longer than the 50 characters the dialog shows: the field holds
// them all, and nothing of the last one reaches the field's right edge.
class CommandLineTest : public ZoraventTest {};

TEST_F(CommandLineTest, AFileNameOfFiftyCharactersShowsWhole) {
  std::string folder = Folder("presentation-manager-applications");
  std::string program = folder + "/sampleapp";
  ASSERT_EQ(symlink(BinPath("sampleapp").c_str(), program.c_str()), 0);
  ASSERT_GT(program.size(), 50u);
  samplePid_ = Spawn({program}, folder);
  ASSERT_GT(samplePid_, 0);
  sampleApp_ = WaitTopLevel("Sample Application", samplePid_);
  ASSERT_TRUE(sampleApp_);
  WriteSetting("zoravent", "LOC", "INFO", "0,0");
  WriteSetting("zoravent", "LOC", "ZOR", "0,405");
  StartZoravent();
  HWND client = WinWindowFromID(sampleApp_, FID_CLIENT);
  Activate(sampleApp_);
  MoveTo(client);
  Keys({VK_F12});
  ASSERT_TRUE(WaitShown(client));
  EXPECT_EQ(WaitInfoField(kInfoCommandLine, program.substr(0, 50)), program.substr(0, 50));
  ClickOn(WinWindowFromID(main_, kShowInfo));
  RECTL field = ScreenRect(WinWindowFromID(info_, kInfoCommandLine));
  auto uniform = [](const std::vector<uint32_t>& pels) {
    return std::count(pels.begin(), pels.end(), pels.front()) == std::ptrdiff_t(pels.size());
  };
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowShowing(info_) && !uniform(Pels(field)); }))
      << "the field was not painted";
  std::vector<uint32_t> edge = Pels({field.xRight - 3, field.yBottom, field.xRight, field.yTop});
  ASSERT_FALSE(edge.empty());
  EXPECT_TRUE(uniform(edge)) << InfoField(kInfoCommandLine) << " is cut at the field's edge";
}

}  // namespace
}  // namespace zoravent::test
