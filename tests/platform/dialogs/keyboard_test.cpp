// PM's keyboard interface of dialogs, driven by injected keys: Tab and Shift+Tab over the tab
// items, the arrows within groups, Enter, Esc and mnemonics.
#include <mutex>
#include <vector>

#include "platform/dialogs/dialog_fixture.h"
#include "platform/dialogs/test_templates.h"

namespace pm::test {
namespace {

// Runs one modal dialog at a time on the dialog thread and steers it from the test thread. A test
// has to end its dialog, by a key such as Esc, before it asks for the result.
class KeyboardTest : public DialogTest {
 protected:
  // Starts the form dialog modally on the dialog thread and waits for its first focus.
  HWND StartForm(PFNWP proc = nullptr) {
    // The procedure is captured by value because the dialog thread may still need it after this
    // function has returned.
    Ui().Start(
        [proc] { return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, proc, 0, kFormDialog, nullptr); });
    HWND dlg = WaitForTopLevel("Form");
    EXPECT_TRUE(dlg);
    // Keys go to whatever has the focus, so none may be injected before the first item has it.
    // These checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(FocusBecomes(WinWindowFromID(dlg, kCheck)));
    return dlg;
  }
  // A key, and everything it caused on the dialog thread.
  void Key(ULONG vkey, ULONG chr = 0, const std::vector<ULONG>& held = {}) {
    Press(vkey, chr, held);
    // The empty call serves as a barrier: it returns once the dialog thread has got round to it,
    // so the checks that follow see the key's effects.
    Ui().Run([] {});
  }
  static USHORT FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  static bool Checked(HWND dlg, USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, nullptr, nullptr)) != 0;
  }
  static bool LooksDefault(HWND dlg, USHORT id) {
    return WinQueryWindowULong(WinWindowFromID(dlg, id), QWL_STYLE) & BS_DEFAULT;
  }
};

constexpr ULONG kShift = VK_SHIFT;
constexpr ULONG kAlt = VK_ALT;

TEST_F(KeyboardTest, TabShiftTabAndArrowsMoveTheFocusAsPmDoes) {
  HWND dlg = StartForm();
  struct Step {
    const char* what;
    ULONG vkey;
    std::vector<ULONG> held;
    USHORT focus;
    // Zero means the step makes no check of the radio buttons, not that none is checked.
    USHORT checked = 0;  // a radio button that is checked afterwards
  } steps[] = {
      {"Tab enters the first radio group at its first button", VK_TAB, {}, kRed},
      {"Down moves within the group and checks the button", VK_DOWN, {}, kGreen, kGreen},
      {"Down wraps within the group, over its group box", VK_DOWN, {}, kRed, kRed},
      {"Up goes back", VK_UP, {}, kGreen, kGreen},
      {"Tab leaves the group for the next one", VK_TAB, {}, kSmall},
      {"Shift+Tab enters a group at its checked button", VK_TAB, {kShift}, kGreen},
      {"Back-tab leaves the group as a whole", VK_BACKTAB, {}, kCheck},
      {"Tab goes to the checked button again", VK_TAB, {}, kGreen},
      {"Tab to the second group", VK_TAB, {}, kSmall},
      {"Tab passes the label to the entry field", VK_TAB, {}, kName},
      {"Tab to the list box", VK_TAB, {}, kList},
      {"Tab to OK", VK_TAB, {}, DID_OK},
      {"Tab to Cancel", VK_TAB, {}, DID_CANCEL},
      {"Tab wraps to the first item", VK_TAB, {}, kCheck},
      {"Shift+Tab wraps to the last item", VK_TAB, {kShift}, DID_CANCEL},
      {"Left moves among the push buttons of a group", VK_LEFT, {}, DID_OK},
      {"Right too", VK_RIGHT, {}, DID_CANCEL},
  };
  // The steps build on each other, each starting from the focus and check marks the one before
  // left. Shift+Tab from kSmall lands on kGreen rather than kRed only because the Up step had
  // checked kGreen, so a step inserted or removed changes what later ones should expect.
  for (const Step& step : steps) {
    Key(step.vkey, 0, step.held);
    EXPECT_EQ(FocusId(), step.focus) << step.what;
    if (step.checked) {
      EXPECT_TRUE(Checked(dlg, step.checked)) << step.what;
      // Red and green form one group, so checking either must have cleared the other.
      USHORT other = step.checked == kRed ? kGreen : kRed;
      EXPECT_FALSE(Checked(dlg, other)) << step.what;
    }
  }
  // By now Tab has put the focus on kSmall twice without an arrow key in its group.
  EXPECT_FALSE(Checked(dlg, kSmall)) << "Tab alone checks nothing";
  Key(VK_ESC);
  EXPECT_EQ(Ui().Result(), ULONG(DID_CANCEL));
}

TEST_F(KeyboardTest, TheDefaultLookFollowsTheFocusAmongPushButtons) {
  HWND dlg = StartForm();
  // The focus is on the check box here, so the look belongs to the dialog's own default button,
  // OK.
  EXPECT_TRUE(LooksDefault(dlg, DID_OK));
  Key(VK_TAB, 0, {kShift});  // back round to Cancel
  ASSERT_EQ(FocusId(), DID_CANCEL);
  EXPECT_TRUE(LooksDefault(dlg, DID_CANCEL));
  EXPECT_FALSE(LooksDefault(dlg, DID_OK));
  Key(VK_TAB);
  ASSERT_EQ(FocusId(), kCheck);
  EXPECT_TRUE(LooksDefault(dlg, DID_OK)) << "the default button gets its look back";
  EXPECT_FALSE(LooksDefault(dlg, DID_CANCEL));
  Key(VK_ESC);
  EXPECT_EQ(Ui().Result(), ULONG(DID_CANCEL));
}

TEST_F(KeyboardTest, ActivatedAgainTheDialogGivesTheFocusBackToItsItem) {
  HWND dlg = StartForm();
  HWND other = 0;
  // A window belongs to the queue of the thread that creates it, so the second frame is made on
  // the dialog thread, whose modal loop then serves both windows.
  Ui().Run([&] {
    FRAMECDATA fcd{sizeof fcd, FCF_TITLEBAR, 0, 0};
    other = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Other", WS_VISIBLE, 600, 500, 200, 100, 0,
                            HWND_TOP, 1, &fcd, nullptr);
  });
  // From kCheck the first Tab reaches kRed and the second kSmall, an item that is not the dialog's
  // first, so a focus merely reset to the start would be noticed.
  Key(VK_TAB);
  Key(VK_TAB);
  ASSERT_EQ(FocusId(), kSmall);
  Ui().Run([&] { WinSetActiveWindow(HWND_DESKTOP, other); });
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  // The title bar activates the dialog without picking an item, so the focus has to come from what
  // the dialog remembered. The click goes to a desktop position, so the other frame must not cover
  // the middle of the title bar.
  Click(WinWindowFromID(dlg, FID_TITLEBAR));
  Ui().Run([] {});
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
  EXPECT_EQ(FocusId(), kSmall);
  Key(VK_ESC);
  EXPECT_EQ(Ui().Result(), ULONG(DID_CANCEL));
}

TEST_F(KeyboardTest, CtrlTabLeavesAMultiLineEntryFieldThatKeepsTab) {
  Ui().Start(
      [] { return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kNotesDialog, nullptr); });
  HWND dlg = WaitForTopLevel("Notes");
  ASSERT_TRUE(dlg);
  ASSERT_TRUE(FocusBecomes(WinWindowFromID(dlg, kSubject)));
  constexpr ULONG kCtrl = VK_CTRL;
  struct Step {
    const char* what;
    ULONG vkey;
    std::vector<ULONG> held;
    USHORT focus;
  } steps[] = {
      {"Tab from the entry field", VK_TAB, {}, kNotes},
      {"Tab in the multi-line entry field is text", VK_TAB, {}, kNotes},
      {"Ctrl+Tab leaves it forward", VK_TAB, {kCtrl}, DID_OK},
      {"Shift+Tab goes back into it", VK_TAB, {kShift}, kNotes},
      {"Ctrl+Shift+Tab leaves it backward", VK_TAB, {kCtrl, kShift}, kSubject},
      {"Ctrl+Tab moves on from any item", VK_TAB, {kCtrl}, kNotes},
  };
  for (const Step& step : steps) {
    Key(step.vkey, 0, step.held);
    EXPECT_EQ(FocusId(), step.focus) << step.what;
  }
  char text[8] = {};
  WinQueryDlgItemText(dlg, kNotes, sizeof text, text);
  EXPECT_STREQ(text, "\t") << "only the plain Tab was typed";
  // The last step left the focus in the multi-line field, so this also shows that Esc cancels from
  // there.
  Key(VK_ESC);
  EXPECT_EQ(Ui().Result(), ULONG(DID_CANCEL));
}

// The keys before the last one place the focus. Three Tabs from kCheck pass kRed and kSmall to
// reach kName, while one back-tab wraps round to Cancel, which Enter then presses although OK is
// the default.
struct EnterCase {
  const char* what;
  std::vector<std::pair<ULONG, ULONG>> keys;  // (vkey, character) pressed before the last one
  ULONG last;
  ULONG result;
};

TEST_F(KeyboardTest, EnterAndEscEndTheDialog) {
  const EnterCase cases[] = {
      {"Enter presses the default button", {}, VK_NEWLINE, DID_OK},
      {"the keypad's Enter too", {}, VK_ENTER, DID_OK},
      {"Enter from the entry field", {{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}}, VK_NEWLINE, DID_OK},
      {"Enter presses the push button with the focus", {{VK_BACKTAB, 0}}, VK_NEWLINE, DID_CANCEL},
      {"Esc cancels", {{VK_TAB, 0}}, VK_ESC, DID_CANCEL},
  };
  for (const EnterCase& c : cases) {
    // The last key of each case ends its dialog, so every case needs a new one, and its result is
    // collected before the next start.
    StartForm();
    for (auto [vkey, chr] : c.keys) Key(vkey, chr);
    Key(c.last);
    EXPECT_EQ(Ui().Result(), c.result) << c.what;
  }
}

TEST_F(KeyboardTest, EnterWithoutADefaultButtonIsOk) {
  Ui().Start(
      [] { return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kEmptyDialog, nullptr); });
  HWND dlg = WaitForTopLevel("Empty");
  ASSERT_TRUE(dlg);
  ASSERT_TRUE(FocusBecomes(dlg)) << "a dialog without items takes the focus itself";
  Key(VK_NEWLINE);
  EXPECT_EQ(Ui().Result(), ULONG(DID_OK));
}

TEST_F(KeyboardTest, MnemonicsWorkWithAltAndAloneWhereNoFieldTakesTheLetter) {
  HWND dlg = StartForm();
  // The virtual key is 0 and only the character is given, so the match can rest on the letter
  // alone.
  Key(0, 'h', {kAlt});
  EXPECT_EQ(FocusId(), kCheck) << "Alt+H";
  EXPECT_TRUE(Checked(dlg, kCheck)) << "a check box's mnemonic clicks it";
  Key(0, 'g');
  EXPECT_EQ(FocusId(), kGreen) << "the letter alone when the focus is on a button";
  EXPECT_TRUE(Checked(dlg, kGreen));
  Key(0, 'n', {kAlt});
  EXPECT_EQ(FocusId(), kName) << "a label passes its mnemonic to the field after it";
  Key(0, 's');
  EXPECT_EQ(FocusId(), kName) << "in an entry field a letter is text";
  // Exactly "s" also shows that the earlier Alt+N moved the focus here without leaving its letter
  // in the field.
  char text[8] = {};
  WinQueryDlgItemText(dlg, kName, sizeof text, text);
  EXPECT_STREQ(text, "s");
  Key(0, 's', {kAlt});
  EXPECT_EQ(FocusId(), kSmall) << "Alt+S from the entry field";
  EXPECT_TRUE(Checked(dlg, kSmall));
  Key(0, 'o', {kAlt});
  EXPECT_EQ(Ui().Result(), ULONG(DID_OK)) << "a push button's mnemonic presses it";
}

// Guards gLog, which the dialog thread fills and the test thread reads. Entries are not cleared,
// so the exact comparison below relies on a single run of LoggingProc.
std::mutex gLogMutex;
std::vector<Seen> gLog;

MRESULT EXPENTRY LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_CONTROL) {
    std::lock_guard guard(gLogMutex);
    // Only the low 32 bits of mp2 are kept, so the expected entries must fit in them; mp1 is
    // compared whole.
    gLog.push_back({msg, ULONG_PTR(mp1), ULONG_PTR(mp2) & 0xffffffffu});
  }
  // The lock is already released here. The default procedure may send further messages to this
  // one, and a std::mutex taken twice by the same thread would hang or worse.
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(KeyboardTest, TheDialogProcedureHearsOfKeysAsControlsAndCommands) {
  HWND dlg = StartForm(LoggingProc);
  auto bn = [&](USHORT id) {
    return Seen{WM_CONTROL, ULONG_PTR(MPFROM2SHORT(id, BN_CLICKED)),
                ULONG_PTR(WinWindowFromID(dlg, id))};
  };
  // Built before the keys are sent, because the entries hold handles of the dialog's items and
  // Enter ends the dialog.
  std::vector<Seen> expected = {
      bn(kGreen),
      bn(kCheck),
      {WM_COMMAND, DID_OK, ULONG_PTR(MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE))},
  };
  // Tab only moves the focus to kRed and adds no entry. Down clicks kGreen, Alt+H clicks kCheck
  // and Enter presses OK, which gives the three entries in that order.
  Key(VK_TAB);
  Key(VK_DOWN);
  Key(0, 'h', {kAlt});
  Key(VK_NEWLINE);
  ASSERT_EQ(Ui().Result(), ULONG(DID_OK));
  std::lock_guard guard(gLogMutex);
  EXPECT_EQ(gLog, expected);
}

}  // namespace
}  // namespace pm::test
