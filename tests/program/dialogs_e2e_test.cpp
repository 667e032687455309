// The main dialog's companions and help as the user meets them: the check boxes and the
// companions' visibility always agree, however the user closes or clicks, and the help keys and
// menu items show the program's own help panels and its About dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "resource_ids.h"
#include "zoravent_fixture.h"

namespace zoravent::test {
namespace {

class DialogsTest : public ZoraventTest {
 protected:
  // The shown panel's text, or "" while the help window shows none.
  std::string HelpPanel() {
    HWND help = TopLevel("Zoravent Help", pid_);
    HWND view = help ? WinWindowFromID(WinWindowFromID(help, FID_CLIENT), 1) : 0;
    return view && WinIsWindowVisible(view) ? Text(view) : std::string();
  }
  bool WaitPanel(const std::string& heading) {
    return WaitFor([&] { return HelpPanel().rfind(heading + "\n", 0) == 0; });
  }
  std::vector<std::string> HelpIndex() {
    HWND help = TopLevel("Zoravent Help", pid_);
    HWND index = help ? WinWindowFromID(WinWindowFromID(help, FID_CLIENT), 2) : 0;
    return index && WinIsWindowVisible(index) ? ListItems(index) : std::vector<std::string>();
  }
  // The main dialog's Help menu, opened from the keyboard.
  void OpenHelpMenu() {
    Activate(main_);
    Type({"F10", "Right", "Right", "Enter"});
  }
};

TEST_F(DialogsTest, ACompanionHiddenAnyWayUnchecksItsCheckBox) {
  WriteSetting("zoravent", "LOC", "MODE", "300,40");
  WriteSetting("zoravent", "LOC", "INFO", "300,40");
  StartZoravent();
  struct Case {
    const char* what;
    USHORT box;
    HWND* companion;
    std::vector<std::string> keys;  // typed with the companion active
  } cases[] = {
      {"Mode: Hide in its system menu", kShowMode, &mode_, {"Alt+Space", "h"}},
      {"Mode: Esc", kShowMode, &mode_, {"Esc"}},
      {"Information: Hide in its system menu", kShowInfo, &info_, {"Alt+Space", "h"}},
      {"Information: Esc", kShowInfo, &info_, {"Esc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND box = WinWindowFromID(main_, c.box);
    ClickOn(box);
    ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(*c.companion); }));
    EXPECT_TRUE(Checked(box));
    Activate(*c.companion);
    Type(c.keys);
    EXPECT_TRUE(WaitFor([&] { return !WinIsWindowVisible(*c.companion); }));
    EXPECT_FALSE(Checked(box));
  }
  // However often the check box is clicked, it says whether the companion shows.
  HWND box = WinWindowFromID(main_, kShowMode);
  POINTL at = Centre(box);
  for (int clicks : {2, 3, 4, 1}) {
    SCOPED_TRACE(clicks);
    for (int i = 0; i < clicks; ++i) Click(at.x, at.y);
    WinSendMsg(main_, WM_QUERYDLGCODE, nullptr, nullptr);
    EXPECT_EQ(Checked(box), bool(WinIsWindowVisible(mode_)));
  }
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(DialogsTest, ACompanionShownAgainGetsTheHighlightOfATargetInsideIt) {
  WriteSetting("zoravent", "LOC", "INFO", "300,40");
  StartZoravent();
  HWND box = WinWindowFromID(main_, kShowInfo);
  ClickOn(box);
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(info_); }));
  WaitPainted(info_);
  // The title bar, which the dialog's filling leaves alone.
  HWND title = WinWindowFromID(info_, FID_TITLEBAR);
  RECTL rect = ScreenRect(title);
  std::vector<uint32_t> plain = Pels(rect);
  MoveTo(title);
  Keys({VK_F12});
  ASSERT_TRUE(WaitShown(title));
  std::vector<uint32_t> highlighted = Pels(rect);
  ASSERT_NE(highlighted, plain);
  ClickOn(box);
  ASSERT_TRUE(WaitFor([&] { return !WinIsWindowVisible(info_); }));
  ClickOn(box);
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(info_); }));
  WaitPainted(info_);
  EXPECT_EQ(Pels(rect), highlighted);
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(DialogsTest, EnterAndEscDoNotEndTheMainDialog) {
  StartZoravent();
  Activate(main_);
  Type({"Enter", "Esc"});
  WinSendMsg(main_, WM_QUERYDLGCODE, nullptr, nullptr);
  EXPECT_TRUE(WinIsWindowVisible(main_));
  EXPECT_EQ(ExitZoravent(), 0);
}

TEST_F(DialogsTest, F1OnACheckBoxShowsItsPanelAndTheHelpMenuItsViews) {
  StartZoravent();
  Activate(main_);
  // The first check box has the focus; Tab moves it to the second.
  Type({"Tab"});
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(main_, kShowInfo));
  Type({"F1"});
  EXPECT_TRUE(WaitPanel("Show Infomation Dialog")) << HelpPanel();
  Type({"Esc"});

  OpenHelpMenu();
  Type({"Enter"});  // Help index, the first item
  ASSERT_TRUE(WaitFor([&] { return !HelpIndex().empty(); }));
  std::vector<std::string> index = HelpIndex();
  for (const char* title : {"Browse", "Information dialog", "Mode dialog", "Zoravent"})
    EXPECT_NE(std::find(index.begin(), index.end(), title), index.end()) << title;
  Type({"Esc"});

  OpenHelpMenu();
  Type({"g"});
  EXPECT_TRUE(WaitPanel("Zoravent")) << HelpPanel();
  Type({"Esc"});

  OpenHelpMenu();
  Type({"p"});
  HWND about = WaitTopLevel("About Zoravent", pid_);
  ASSERT_TRUE(about);
  EXPECT_EQ(WinQueryWindow(about, QW_OWNER), main_);
  // It places itself from a message it posts once it shows.
  EXPECT_TRUE(WaitFor([&] { return CentredOnScreen(about); }))
      << "its centre stays at " << Centre(about).x << "," << Centre(about).y;
  Type({"Enter"});
  EXPECT_TRUE(WaitFor([&] { return !WinIsWindow(hab_, about); }));
  EXPECT_EQ(ExitZoravent(), 0);
}

// The lineage lists are tab-stop list boxes, whose inner list takes the focus; F1 there shows the
// panel of the list the help table names by the control's id, as it does for the styles list.
TEST_F(DialogsTest, F1OnEachListOfTheInformationDialogShowsThatListsPanel) {
  WriteSetting("zoravent", "LOC", "INFO", "300,40");
  StartZoravent();
  ClickOn(WinWindowFromID(main_, kShowInfo));
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(info_); }));
  struct Case {
    USHORT id;
    const char* panel;
  } cases[] = {{kInfoParents, "Parent list"}, {kInfoOwners, "Owner list"},
               {kInfoStyles, "Styles list"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    HWND list = WinWindowFromID(info_, c.id);
    ASSERT_TRUE(list);
    Activate(info_);
    // A click on the list's middle gives it the focus (the inner list for a tab-stop list box).
    ClickOn(list);
    ASSERT_TRUE(WaitFor([&] { return FocusIn(info_); }));
    Type({"F1"});
    EXPECT_TRUE(WaitPanel(c.panel)) << HelpPanel();
    Type({"Esc"});
    ASSERT_TRUE(WaitFor([&] { return HelpPanel().empty(); }));
  }
  EXPECT_EQ(ExitZoravent(), 0);
}

}  // namespace
}  // namespace zoravent::test
