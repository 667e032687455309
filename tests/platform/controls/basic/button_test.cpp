// Buttons: what each kind tells its owner when it is clicked with the mouse, the space bar or
// BM_CLICK, and what its check becomes; radio groups; the pressed and default looks; user
// buttons painted by their owner.
#include <gtest/gtest.h>

#include "platform/controls/basic/controls_fixture.h"

namespace pm::test {
namespace {

// PelAt masks a pel to its RGB bits, so the looks below are compared with plain colours.
constexpr uint32_t kLight = 0xFFFFFF, kDark = 0x808080, kBlack = 0x000000;

struct KindCase {
  const char* name;
  ULONG style;
  ULONG msg;  // what a click sends or posts to the owner
  ULONG dialogCode;
  USHORT checks[3];  // BM_QUERYCHECK after the mouse click, the space bar and BM_CLICK
  bool takesFocus;
};

// The owner's note of one click of a button with id 7.
Expected ClickNote(const KindCase& c, HWND button, bool pointer) {
  // WM_CONTROL packs the id into the low half of mp1 and the notification code into the high half,
  // with the button's handle in mp2. The command kinds have the id alone in mp1; their mp2 names
  // the source and whether the pointer caused it, TRUE for the mouse and FALSE for the space bar
  // and BM_CLICK.
  if (c.msg == WM_CONTROL) return {WM_CONTROL, ULONG_PTR(MPFROM2SHORT(7, BN_CLICKED)), button};
  return {c.msg, 7, ULONG_PTR(MPFROM2SHORT(CMDSRC_PUSHBUTTON, pointer))};
}

TEST_F(ControlsTest, EachKindOfButtonTellsItsOwnerOfClicksByMouseSpaceBarAndMessage) {
  constexpr ULONG kPush = DLGC_BUTTON | DLGC_PUSHBUTTON;
  constexpr ULONG kCheck = DLGC_BUTTON | DLGC_CHECKBOX;
  constexpr ULONG kRadio = DLGC_BUTTON | DLGC_RADIOBUTTON;
  // Only the automatic kinds change their own check. From 0, three clicks take the automatic check
  // box through 1, 0, 1 and the automatic three-state through 1, 2, 0, while the automatic radio
  // button stays at 1.
  const KindCase cases[] = {
      {"push button", BS_PUSHBUTTON, WM_COMMAND, kPush, {0, 0, 0}, true},
      {"system command", BS_PUSHBUTTON | BS_SYSCOMMAND, WM_SYSCOMMAND, kPush, {0, 0, 0}, true},
      {"help without pointer focus",
       BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS,
       WM_HELP,
       kPush,
       {0, 0, 0},
       false},
      {"check box", BS_CHECKBOX, WM_CONTROL, kCheck, {0, 0, 0}, true},
      {"automatic check box", BS_AUTOCHECKBOX, WM_CONTROL, kCheck, {1, 0, 1}, true},
      {"three-state", BS_3STATE, WM_CONTROL, kCheck, {0, 0, 0}, true},
      {"automatic three-state", BS_AUTO3STATE, WM_CONTROL, kCheck, {1, 2, 0}, true},
      {"radio button", BS_RADIOBUTTON, WM_CONTROL, kRadio, {0, 0, 0}, true},
      {"automatic radio button", BS_AUTORADIOBUTTON, WM_CONTROL, kRadio, {1, 1, 1}, true},
  };
  LONG y = 10;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each in a place of its own, so that clicks on consecutive buttons make no double click.
    HWND b = Make(WC_BUTTON, "~Go", WS_VISIBLE | c.style, 20, y, 120, 30, 7);
    y += 40;
    ASSERT_TRUE(b);
    EXPECT_EQ(LONGFROMMR(Send(b, WM_QUERYDLGCODE)), c.dialogCode);
    // The focus starts on the owner, so the test after the mouse click shows whether the click
    // itself moved it.
    Focus(owner_);
    ClearNotes();

    Click(b, 60, 15);
    EXPECT_TRUE(NotesAre(Notes(), {ClickNote(c, b, true)}));
    EXPECT_EQ(SHORT1FROMMR(Send(b, BM_QUERYCHECK)), c.checks[0]);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c.takesFocus ? b : owner_);

    // Set by call, because the button with BS_NOPOINTERFOCUS did not get the focus from the click,
    // and the space bar goes to the window that has it.
    Focus(b);
    Key(VK_SPACE, ' ');
    // Send returns once the button has handled BM_CLICK, but a command may still be on its way as
    // a posted message, so Settle comes before the notes are read.
    Send(b, BM_CLICK, MPFROMSHORT(FALSE));
    Settle();
    EXPECT_TRUE(
        NotesAre(Notes(), {ClickNote(c, b, true), ClickNote(c, b, false), ClickNote(c, b, false)}));
    EXPECT_EQ(SHORT1FROMMR(Send(b, BM_QUERYCHECK)), c.checks[2]);
    // A window has to be destroyed on the thread that created it, hence Run.
    Run([&] { WinDestroyWindow(b); });
  }
}

// A click by keyboard has two halves: the press only highlights the button, and the release does
// the click, provided the button kept the focus in between.
TEST_F(ControlsTest, TheSpaceBarClicksOnReleaseAndOnlyTheButtonWithTheFocus) {
  HWND b = Make(WC_BUTTON, "Check", WS_VISIBLE | BS_AUTOCHECKBOX, 20, 20, 120, 30, 7);
  Focus(b);
  KeyDown(VK_SPACE, ' ');
  EXPECT_TRUE(LONGFROMMR(Send(b, BM_QUERYHILITE))) << "the pressed look while the key is down";
  EXPECT_TRUE(Notes().empty());
  KeyUp(VK_SPACE, ' ');
  EXPECT_FALSE(LONGFROMMR(Send(b, BM_QUERYHILITE)));
  EXPECT_EQ(SHORT1FROMMR(Send(b, BM_QUERYCHECK)), 1);
  EXPECT_EQ(Notes().size(), 1u);

  // A space bar pressed on the button and released after the focus moved away clicks nothing.
  KeyDown(VK_SPACE, ' ');
  Focus(owner_);
  KeyUp(VK_SPACE, ' ');
  EXPECT_FALSE(LONGFROMMR(Send(b, BM_QUERYHILITE)));
  // Still 1 from the first click; a second one would have toggled the check back to 0 and added a
  // note.
  EXPECT_EQ(SHORT1FROMMR(Send(b, BM_QUERYCHECK)), 1);
  EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(ControlsTest, APushButtonShowsPressedWhileHeldOverItAndClicksOnlyWhenReleasedOverIt) {
  HWND b = Make(WC_BUTTON, "Press", WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 100, 30, 7);
  Focus(b);  // as a click leaves it, so that the looks compare with the focus mark on
  RECTL all{0, 0, 100, 30};
  std::vector<uint32_t> raised = PelsOf(b, all);
  // The bevel inside the black frame: light along the top while raised, dark while pressed.
  EXPECT_EQ(PelAt(b, 10, 28), kLight);

  // The last argument says which buttons are held, not what happened: going from none to
  // EMU_BUTTON1 makes the press, and going back to none makes the release.
  MouseAt(b, 50, 15);
  MouseAt(b, 50, 15, EMU_BUTTON1);
  // The capture keeps mouse messages coming to the button after the pointer leaves it; the drag to
  // x 300, far past the width of 100, depends on that.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), b);
  EXPECT_TRUE(LONGFROMMR(Send(b, BM_QUERYHILITE)));
  // Windows count y from the bottom, so in a height of 30 row 29 is the top of the frame and row
  // 28 the bevel beneath it.
  EXPECT_EQ(PelAt(b, 10, 28), kDark);

  MouseAt(b, 300, 15, EMU_BUTTON1);  // dragged off the button
  EXPECT_FALSE(LONGFROMMR(Send(b, BM_QUERYHILITE)));
  EXPECT_EQ(PelsOf(b, all), raised);
  MouseAt(b, 300, 15);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), HWND(0));
  EXPECT_TRUE(Notes().empty()) << "released off the button: no click";

  MouseAt(b, 50, 15, EMU_BUTTON1);
  MouseAt(b, 300, 15, EMU_BUTTON1);
  MouseAt(b, 60, 10, EMU_BUTTON1);  // and back onto it
  EXPECT_TRUE(LONGFROMMR(Send(b, BM_QUERYHILITE)));
  MouseAt(b, 60, 10);
  EXPECT_TRUE(
      NotesAre(Notes(), {{WM_COMMAND, 7, ULONG_PTR(MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE))}}));
  EXPECT_EQ(PelsOf(b, all), raised) << "a released button looks as before";
}

TEST_F(ControlsTest, ADisabledButtonIgnoresClicks) {
  HWND b = Make(WC_BUTTON, "Off", WS_VISIBLE | WS_DISABLED | BS_AUTOCHECKBOX, 20, 20, 100, 30, 7);
  Click(b, 50, 15);
  Send(b, BM_CLICK, MPFROMSHORT(FALSE));
  Settle();
  // Two clicks that both got through would toggle the check to 1 and back to 0, so the empty notes
  // are needed beside the check.
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(SHORT1FROMMR(Send(b, BM_QUERYCHECK)), 0);
}

TEST_F(ControlsTest, BmClickOnAnAutomaticRadioButtonUnchecksItsGroupMates) {
  // Two groups, each starting at a window with WS_GROUP, in sibling order.
  HWND one =
      Make(WC_BUTTON, "One", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 10, 300, 100, 20, 11);
  // Make puts each new window below its siblings, so the order of creation is the order in the
  // group: one, two and three have the indexes 0, 1 and 2.
  HWND two = Make(WC_BUTTON, "Two", WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 270, 100, 20, 12);
  HWND three = Make(WC_BUTTON, "Three", WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 240, 100, 20, 13);
  HWND alpha =
      Make(WC_BUTTON, "Alpha", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 10, 200, 100, 20, 21);
  HWND beta = Make(WC_BUTTON, "Beta", WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 170, 100, 20, 22);
  HWND box = Make(WC_BUTTON, "Box", WS_VISIBLE | BS_AUTOCHECKBOX, 10, 140, 100, 20, 23);
  auto checks = [&] {
    std::vector<USHORT> c;
    for (HWND h : {one, two, three, alpha, beta}) c.push_back(SHORT1FROMMR(Send(h, BM_QUERYCHECK)));
    return c;
  };
  // The answer is the position of the checked button in its group, counted from 0. The cast to
  // SHORT turns a 16-bit 0xFFFF into the -1 compared below.
  auto index = [&](HWND h) { return SHORT(SHORT1FROMMR(Send(h, BM_QUERYCHECKINDEX))); };

  Send(beta, BM_SETCHECK, MPFROMSHORT(1));
  EXPECT_EQ(index(one), -1) << "no button of the first group is checked";
  EXPECT_EQ(index(alpha), 1);
  EXPECT_EQ(index(box), -1) << "a check box has no radio group";

  Send(two, BM_CLICK, MPFROMSHORT(FALSE));
  EXPECT_EQ(checks(), (std::vector<USHORT>{0, 1, 0, 0, 1}));
  for (HWND h : {one, two, three}) EXPECT_EQ(index(h), 1);
  // The notes were not cleared before, so the single row also shows that BM_SETCHECK on beta told
  // the owner nothing.
  EXPECT_TRUE(NotesAre(Notes(), {{WM_CONTROL, ULONG_PTR(MPFROM2SHORT(12, BN_CLICKED)), two}}));

  // BM_SETCHECK checks one button alone; a click then unchecks every mate that is checked.
  Send(one, BM_SETCHECK, MPFROMSHORT(1));
  EXPECT_EQ(checks(), (std::vector<USHORT>{1, 1, 0, 0, 1}));
  Send(three, BM_CLICK, MPFROMSHORT(FALSE));
  EXPECT_EQ(checks(), (std::vector<USHORT>{0, 0, 1, 0, 1}));
  EXPECT_EQ(index(two), 2);

  Click(one, 10, 10);
  EXPECT_EQ(checks(), (std::vector<USHORT>{1, 0, 0, 0, 1}));
  EXPECT_EQ(index(three), 0);
  EXPECT_EQ(index(alpha), 1) << "the other group kept its check";

  ClearNotes();
  DoubleClick(two, 10, 10);
  EXPECT_EQ(checks(), (std::vector<USHORT>{0, 1, 0, 0, 1}));
  EXPECT_TRUE(NotesAre(Notes(), {{WM_CONTROL, ULONG_PTR(MPFROM2SHORT(12, BN_CLICKED)), two},
                                 {WM_CONTROL, ULONG_PTR(MPFROM2SHORT(12, BN_DBLCLICKED)), two}}));
}

TEST_F(ControlsTest, BmSetCheckAnswersThePreviousStateAndKeepsToWhatTheKindCanShow) {
  // In these rows a value beyond the kind's range is stored as 1 (2 on a two-state button, 7 on a
  // three-state one), 2 stays 2 where there is a third state, and a push button, which has no
  // check, keeps 0.
  struct Case {
    ULONG style;
    USHORT set;
    USHORT stored;
  };
  const Case cases[] = {
      {BS_AUTOCHECKBOX, 1, 1}, {BS_AUTOCHECKBOX, 2, 1}, {BS_3STATE, 2, 2},
      {BS_AUTO3STATE, 7, 1},   {BS_RADIOBUTTON, 2, 1},  {BS_PUSHBUTTON, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND b = Make(WC_BUTTON, "b", WS_VISIBLE | c.style, 10, 10, 100, 20, 7);
    EXPECT_EQ(SHORT1FROMMR(Send(b, BM_SETCHECK, MPFROMSHORT(c.set))), 0);
    EXPECT_EQ(SHORT1FROMMR(Send(b, BM_QUERYCHECK)), c.stored);
    EXPECT_EQ(SHORT1FROMMR(Send(b, BM_SETCHECK, MPFROMSHORT(0))), c.stored);
    Run([&] { WinDestroyWindow(b); });
  }
}

TEST_F(ControlsTest, ACheckBoxShowsEachOfItsThreeStates) {
  HWND b = Make(WC_BUTTON, "Three", WS_VISIBLE | BS_3STATE, 10, 10, 100, 20, 7);
  RECTL indicator{0, 0, 16, 20};
  std::vector<std::vector<uint32_t>> looks;
  // State 0 comes round again at the end, to show that the look depends on the state and not on
  // what was drawn before.
  for (USHORT state : {0, 1, 2, 0}) {
    Send(b, BM_SETCHECK, MPFROMSHORT(state));
    Settle();
    looks.push_back(PelsOf(b, indicator));
  }
  EXPECT_NE(looks[0], looks[1]);
  EXPECT_NE(looks[1], looks[2]);
  EXPECT_NE(looks[0], looks[2]);
  EXPECT_EQ(looks[3], looks[0]);
}

TEST_F(ControlsTest, BmSetDefaultThickensTheFrameAndAddsDlgcDefault) {
  HWND b = Make(WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 100, 30, 1);
  RECTL all{0, 0, 100, 30};
  std::vector<uint32_t> plain = PelsOf(b, all);
  // Halfway up the left edge, x 0 is the frame and x 1 the light bevel; in the default look the
  // frame takes x 1 as well and the bevel moves to x 2.
  EXPECT_EQ(PelAt(b, 0, 15), kBlack);
  EXPECT_EQ(PelAt(b, 1, 15), kLight);
  EXPECT_EQ(LONGFROMMR(Send(b, WM_QUERYDLGCODE)), ULONG(DLGC_BUTTON | DLGC_PUSHBUTTON));

  EXPECT_TRUE(LONGFROMMR(Send(b, BM_SETDEFAULT, MPFROMSHORT(TRUE))));
  Settle();
  EXPECT_EQ(PelAt(b, 1, 15), kBlack) << "the default button's frame is two pels thick";
  EXPECT_EQ(PelAt(b, 2, 15), kLight);
  EXPECT_TRUE(WinQueryWindowULong(b, QWL_STYLE) & BS_DEFAULT);
  EXPECT_EQ(LONGFROMMR(Send(b, WM_QUERYDLGCODE)),
            ULONG(DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT));

  EXPECT_TRUE(LONGFROMMR(Send(b, BM_SETDEFAULT, MPFROMSHORT(FALSE))));
  Settle();
  EXPECT_EQ(PelsOf(b, all), plain);
  EXPECT_EQ(LONGFROMMR(Send(b, WM_QUERYDLGCODE)), ULONG(DLGC_BUTTON | DLGC_PUSHBUTTON));

  HWND box = Make(WC_BUTTON, "Box", WS_VISIBLE | BS_CHECKBOX, 20, 100, 100, 20, 2);
  EXPECT_FALSE(LONGFROMMR(Send(box, BM_SETDEFAULT, MPFROMSHORT(TRUE))))
      << "only push buttons can be the default";
}

TEST_F(ControlsTest, AUserButtonAsksItsOwnerToPaintEveryChangeOfState) {
  HWND b = Make(WC_BUTTON, "user", WS_VISIBLE | BS_USERBUTTON, 20, 20, 100, 30, 7);
  auto paints = [&] {
    std::vector<std::pair<ULONG, ULONG>> states;
    // A click of this button comes as WM_COMMAND, so a WM_CONTROL here has to be BN_PAINT. Each
    // pair holds the new state, then the old one.
    for (const Note& n : Notes({WM_CONTROL})) {
      EXPECT_EQ(n.mp1, MPFROM2SHORT(7, BN_PAINT));
      states.emplace_back(n.state, n.stateOld);
    }
    return states;
  };
  using States = std::vector<std::pair<ULONG, ULONG>>;
  EXPECT_EQ(paints(), (States{{0, 0}})) << "the first paint";
  ClearNotes();

  MouseAt(b, 50, 15);
  MouseAt(b, 50, 15, EMU_BUTTON1);
  MouseAt(b, 50, 15);
  // Moving onto the button paints nothing; the press goes from 0 to BDS_HILITED and the release
  // goes back, which makes two paints.
  EXPECT_EQ(paints(), (States{{BDS_HILITED, 0}, {0, BDS_HILITED}}));
  EXPECT_TRUE(NotesAre(Notes({WM_COMMAND}),
                       {{WM_COMMAND, 7, ULONG_PTR(MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE))}}));
  ClearNotes();

  Send(b, BM_SETDEFAULT, MPFROMSHORT(TRUE));
  Run([&] { WinEnableWindow(b, FALSE); });
  Settle();
  States got = paints();
  // Only the last paint is pinned down, since the number of paints on the way is left open; back()
  // needs at least one.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().first, ULONG(BDS_DEFAULT | BDS_DISABLED));
}

TEST_F(ControlsTest, ButtonsAnswerForTheLetterTheirTextMarks) {
  // The tilde marks the letter after it, so this button answers for m in either case but not for
  // its initial s; the text without a tilde does not answer for its initial either.
  HWND marked = Make(WC_BUTTON, "Show ~Mode Dialog", WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 150, 20);
  HWND plain = Make(WC_BUTTON, "Plain", WS_VISIBLE, 10, 40, 150, 20);
  struct Case {
    HWND hwnd;
    USHORT ch;
    bool matches;
  };
  for (const Case& c : {Case{marked, 'm', true}, Case{marked, 'M', true}, Case{marked, 's', false},
                        Case{plain, 'p', false}}) {
    SCOPED_TRACE(std::string(1, char(c.ch)));
    EXPECT_EQ(LONGFROMMR(Send(c.hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(c.ch))) != 0, c.matches);
  }
}

TEST_F(ControlsTest, BsAutosizeFitsAButtonToItsText) {
  // A width and height of -1 ask BS_AUTOSIZE to work out the size; the third button gives 90 by
  // 40, which the style must leave alone.
  HWND shortText = Make(WC_BUTTON, "OK", WS_VISIBLE | BS_AUTOSIZE, 10, 10, -1, -1);
  HWND longText =
      Make(WC_BUTTON, "A much longer caption", WS_VISIBLE | BS_AUTOSIZE, 10, 60, -1, -1);
  HWND fixed = Make(WC_BUTTON, "OK", WS_VISIBLE | BS_AUTOSIZE, 10, 110, 90, 40);
  RECTL a = RectOf(shortText), b = RectOf(longText), c = RectOf(fixed);
  EXPECT_GT(a.xRight - a.xLeft, 0);
  EXPECT_GT(a.yTop - a.yBottom, 10);
  EXPECT_GT(b.xRight - b.xLeft, 2 * (a.xRight - a.xLeft));
  EXPECT_EQ(a.yTop - a.yBottom, b.yTop - b.yBottom);
  EXPECT_EQ(c.xRight - c.xLeft, 90) << "a size given is kept";
  EXPECT_EQ(c.yTop - c.yBottom, 40);
}

}  // namespace
}  // namespace pm::test
