// The Windows List over a desktop with windows of three processes: every window once, in the
// order of the enumeration, each line in its columns whatever its title holds, the current
// target's line selected; OK making the chosen line's window the target and storing the place,
// Refresh after windows came and went, Esc storing nothing.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstdint>
#include <cstdio>
#include <set>

#include "class_index_names.h"
#include "program/test_windows.h"
#include "resource_ids.h"
#include "session_fixture.h"

namespace zoravent::test {
namespace {

constexpr USHORT kPlainButton = 102;  // sampleapp's plain push button

std::string Hex(HWND hwnd) {
  CHAR text[16];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(hwnd));
  return text;
}

std::string Blanked(std::string text) {
  for (char& c : text)
    if (c == '\t') c = ' ';
  return text;
}

// The line of a window, from what the window system says of it now.
std::string LineOf(HWND w) {
  CHAR text[256] = {};
  WinQueryWindowText(w, sizeof text, text);
  std::string title = std::string(text).substr(0, 100);
  CHAR name[CLASSNAME_SIZE] = {};
  WinQueryClassName(w, sizeof name, name);
  CHAR id[8];
  std::snprintf(id, sizeof id, "%4u", unsigned(WinQueryWindowUShort(w, QWS_ID)));
  return Blanked(title.empty() ? "< none >" : title) + "\t" +
         Blanked(ClassDesignation(ClassNameQueryIndex(name), name)) + "\t" + id + "\t" + Hex(w);
}

ULONG EXPENTRY Collect(HWND w, ULONG_PTR user) {
  reinterpret_cast<std::vector<std::string>*>(user)->push_back(LineOf(w));
  return 0;
}

class WindowsListTest : public ZoraventSessionTest {
 protected:
  void SetUp() override {
    ZoraventSessionTest::SetUp();
    StartSampleApp();
    StartTestWindows();
  }

  // The lines of every window from the desktop down, in the order of the enumeration.
  static std::vector<std::string> Expected() {
    std::vector<std::string> lines;
    EnumWindows(HWND_DESKTOP, Collect, ULONG_PTR(&lines));
    return lines;
  }
  HWND OpenList() {
    ChooseMenu(main_, {"Alt+a", "e"});
    HWND dialog = WaitTopLevel("Windows List", pid_);
    if (dialog) WaitPainted(dialog);
    return dialog;
  }
  static SHORT Selected(HWND list) {
    return SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
  }
  static std::string PlaceOf(HWND dialog) {
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    CHAR text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", long(swp.x), long(swp.y), long(swp.cx),
                  long(swp.cy));
    return text;
  }
  void TakeWithF12(HWND frame, HWND window) {
    Activate(frame);
    MoveTo(window);
    Keys({VK_F12});
    ASSERT_TRUE(WaitShown(window));
  }
};

TEST_F(WindowsListTest, ListsEveryWindowOnceAndMakesTheChosenLinesWindowTheTarget) {
  StartZoravent();
  HWND plain = WinWindowFromID(controls_, kPlainButton);
  TakeWithF12(controls_, plain);
  HWND dialog = OpenList();
  ASSERT_TRUE(dialog);
  HWND list = WinWindowFromID(dialog, kWindowsList);
  // The dialog was filled before it was shown and brought to the top, which moved it in the
  // enumeration since; every other window has its line where the enumeration has it now.
  std::vector<std::string> lines = ListItems(list);
  std::vector<std::string> now = Expected();
  auto withoutDialog = [&](std::vector<std::string> all) {
    std::set<std::string> own;
    own.insert(LineOf(dialog));
    std::vector<HWND> tree = TreeOf(dialog);
    for (HWND w : tree) own.insert(LineOf(w));
    std::erase_if(all, [&](const std::string& line) { return own.count(line) != 0; });
    EXPECT_EQ(own.size(), tree.size() + 1);
    return all;
  };
  EXPECT_EQ(withoutDialog(lines), withoutDialog(now));
  EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()),
            std::multiset<std::string>(now.begin(), now.end()));
  std::set<std::string> handles;
  for (const std::string& line : lines) handles.insert(line.substr(line.rfind('\t') + 1));
  EXPECT_EQ(handles.size(), lines.size()) << "every window once";

  HWND tabbed = TopLevel(kTabbedTitle, testPid_);
  HWND client = WinWindowFromID(testWindows_, FID_CLIENT);
  HWND longTitle = TopLevel(
      "Sample Application with a title that is much longer than one hundred characters, so that "
      "whoever reads it must cut it somewhere",
      samplePid_);
  ASSERT_TRUE(tabbed && client && longTitle);
  std::set<std::string> all(lines.begin(), lines.end());
  for (const std::string& line : {
           "Tabbed title with tabs\tWC_FRAME\t   2\t" + Hex(tabbed),
           "< none >\tTestClient\t" + std::string("32776\t") + Hex(client),
           "< none >\tWC_TSLISTBOX\t  14\t" + Hex(TestChild(kListId)),
           "One\tWC_BUTTON\t   1\t" + Hex(TestChild(1)),
           "Max\tWC_BUTTON\t65535\t" + Hex(TestChild(65535)),
           Text(longTitle).substr(0, 100) + "\tWC_FRAME\t 300\t" + Hex(longTitle),
       })
    EXPECT_EQ(all.count(line), 1u) << line;

  // The current target's line is selected.
  SHORT row = Selected(list);
  ASSERT_GE(row, 0);
  EXPECT_TRUE(lines[row].ends_with(Hex(plain))) << lines[row];

  // A line chosen from the keyboard: its window becomes the target, though its title holds
  // tabs.
  if (WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_OWNER) != list) Type({"Tab"});
  for (int i = 0; i < 100 && !lines[std::max<SHORT>(Selected(list), 0)].ends_with(Hex(tabbed)); ++i)
    Type({"t"});
  ASSERT_TRUE(lines[Selected(list)].ends_with(Hex(tabbed)));
  std::string place = PlaceOf(dialog);
  Type({"Enter"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, dialog); }));
  EXPECT_TRUE(WaitShown(tabbed));
  EXPECT_EQ(WaitInfoField(kInfoClassName, "#1"), "#1");
  // What the dialog says is the chosen window's, not the window the hook took before.
  EXPECT_EQ(InfoField(kInfoHandle), "0x" + Hex(tabbed));
  CHAR proc[32];
  std::snprintf(
      proc, sizeof proc, "0x%jX",
      static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(WinQueryWindowPtr(tabbed, QWP_PFNWP))));
  EXPECT_EQ(InfoField(kInfoProcedure), proc);
  EXPECT_EQ(InfoField(kInfoTitle), Text(tabbed));
  EXPECT_EQ(InfoField(kInfoProcess), std::to_string(testPid_));
  EXPECT_EQ(InfoField(kInfoCommandLine), "") << "known only inside the window's own process";
  EXPECT_EQ(ReadSetting("zoravent", "LOC", "WIN"), place);
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(WindowsListTest, RefreshShowsWhatCameAndWentAndOnlyOkStoresThePlace) {
  StartZoravent();
  // Without a target no line is selected; OK stores the place all the same.
  HWND dialog = OpenList();
  ASSERT_TRUE(dialog);
  HWND list = WinWindowFromID(dialog, kWindowsList);
  EXPECT_EQ(Selected(list), LIT_NONE);
  std::string first = PlaceOf(dialog);
  Type({"Enter"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, dialog); }));
  EXPECT_EQ(ReadSetting("zoravent", "LOC", "WIN"), first);
  EXPECT_EQ(InfoField(kInfoHandle), "");

  HWND eight = TestChild(kEightId);
  TakeWithF12(testWindows_, eight);
  dialog = OpenList();
  ASSERT_TRUE(dialog);
  list = WinWindowFromID(dialog, kWindowsList);
  EXPECT_EQ(PlaceOf(dialog), first) << "where it was closed with OK";
  HWND went = TopLevel(kWentTitle, testPid_);
  ASSERT_TRUE(went);
  WinPostMsg(WinWindowFromID(testWindows_, FID_CLIENT), WM_COMMAND, MPFROMSHORT(kCmdCome), nullptr);
  WinPostMsg(WinWindowFromID(testWindows_, FID_CLIENT), WM_COMMAND, MPFROMSHORT(kCmdGo), nullptr);
  ASSERT_TRUE(WaitFor([&] { return TopLevel(kCameTitle, testPid_) && !WinIsWindow(hab_, went); }));
  HWND came = TopLevel(kCameTitle, testPid_);
  auto listed = [&](HWND w) {
    for (const std::string& line : ListItems(list))
      if (line.ends_with(Hex(w))) return true;
    return false;
  };
  // The list shows the windows as they were until Refresh.
  EXPECT_TRUE(listed(went));
  EXPECT_FALSE(listed(came));
  HWND refresh = WinWindowFromID(dialog, kWindowsRefresh);
  ClickOn(refresh);
  std::vector<std::string> lines;
  EXPECT_TRUE(WaitFor([&] { return (lines = ListItems(list)) == Expected(); }));
  EXPECT_TRUE(listed(came));
  EXPECT_FALSE(listed(went));
  ASSERT_GE(Selected(list), 0);
  EXPECT_TRUE(lines[Selected(list)].ends_with(Hex(eight)));
  EXPECT_TRUE(WinIsWindowEnabled(refresh));
  EXPECT_TRUE(WinIsWindowVisible(dialog));

  // Moved and closed with Esc, the dialog stores nothing and the target stays.
  POINTL title = Centre(WinWindowFromID(dialog, FID_TITLEBAR));
  Drag(title, POINTL{title.x - 60, title.y + 40});
  ASSERT_NE(PlaceOf(dialog), first);
  Type({"Esc"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, dialog); }));
  EXPECT_EQ(ReadSetting("zoravent", "LOC", "WIN"), first);
  EXPECT_EQ(InfoField(kInfoHandle), Hex8(ULONG(eight)));

  // Moved and closed with OK on the target's own line, it comes back there.
  dialog = OpenList();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(PlaceOf(dialog), first);
  title = Centre(WinWindowFromID(dialog, FID_TITLEBAR));
  Drag(title, POINTL{title.x + 50, title.y - 30});
  std::string moved = PlaceOf(dialog);
  Type({"Enter"});
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, dialog); }));
  EXPECT_EQ(ReadSetting("zoravent", "LOC", "WIN"), moved);
  EXPECT_EQ(InfoField(kInfoHandle), Hex8(ULONG(eight)));
  dialog = OpenList();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(PlaceOf(dialog), moved);
  Type({"Esc"});
  EXPECT_EQ(ExitZoravent(), 0);
}

}  // namespace
}  // namespace zoravent::test
