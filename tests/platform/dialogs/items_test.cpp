// The dialog item calls: texts and numbers of items, WinSendDlgItemMsg, WinEnumDlgItem and
// WinSubstituteStrings.
#include <cstring>
#include <string>

#include "platform/dialogs/dialog_fixture.h"
#include "platform/dialogs/test_templates.h"

namespace pm::test {
namespace {

// Loads the form dialog without running it modally, so each test calls the item functions directly
// on the test's own thread and checks the outcome at once. The tests are mostly tables of inputs
// with the expected text, number, item id or error code. Where a call should fail, the result is
// checked first and the thread's last error after it. The string substitution test needs no dialog
// items and brings a window class of its own to answer the requests.
class ItemsTest : public DialogTest {
 protected:
  // The dialog lives inside the base fixture's lifetime: it is loaded after the base SetUp and
  // destroyed before the base TearDown. A failed assertion here makes googletest skip the test
  // body, so the tests can take dlg_ as valid.
  void SetUp() override {
    DialogTest::SetUp();
    dlg_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kFormDialog, nullptr);
    ASSERT_TRUE(dlg_);
  }
  void TearDown() override {
    WinDestroyWindow(dlg_);
    DialogTest::TearDown();
  }
  HWND Item(USHORT id) const { return WinWindowFromID(dlg_, id); }
  // A null handle gives 0, so an enumeration that finds nothing shows up in a comparison as id 0.
  USHORT IdOf(HWND hwnd) const { return hwnd ? WinQueryWindowUShort(hwnd, QWS_ID) : 0; }

  HWND dlg_ = 0;
};

TEST_F(ItemsTest, ShortsMakeTheRoundTripSignedAndUnsigned) {
  // USHORT(-1) and 65535 are the same 16 bits; isSigned alone decides whether they become "-1" or
  // "65535".
  struct Case {
    USHORT value;
    BOOL isSigned;
    const char* text;
  } cases[] = {
      {0, TRUE, "0"},          {USHORT(-1), TRUE, "-1"},
      {32767, TRUE, "32767"},  {USHORT(-32768), TRUE, "-32768"},
      {65535, FALSE, "65535"}, {40000, FALSE, "40000"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WinSetDlgItemShort(dlg_, kName, c.value, c.isSigned)) << c.text;
    char text[16] = {};
    WinQueryDlgItemText(dlg_, kName, sizeof text, text);
    EXPECT_STREQ(text, c.text);
    SHORT back = 0;
    EXPECT_TRUE(WinQueryDlgItemShort(dlg_, kName, &back, c.isSigned)) << c.text;
    // The result comes back in a SHORT, where 40000 reads as -25536. The cast to USHORT restores
    // the bits, so one comparison serves signed and unsigned rows.
    EXPECT_EQ(USHORT(back), c.value) << c.text;
  }
}

TEST_F(ItemsTest, OnlyWholeNumbersInRangeAreShorts) {
  // Blanks around the number and a leading plus are accepted, while blanks inside it, trailing
  // letters and a lone sign are not. The range rows sit one step outside the limits: 32768 and
  // -32769 when signed, 65536 when unsigned.
  struct Case {
    const char* text;
    BOOL isSigned;
    bool valid;
    SHORT value;
  } cases[] = {
      {" 12 ", TRUE, true, 12},  {"+7", FALSE, true, 7},     {"-0", TRUE, true, 0},
      {"12a", TRUE, false, 0},   {"", TRUE, false, 0},       {"-", TRUE, false, 0},
      {"32768", TRUE, false, 0}, {"-32769", TRUE, false, 0}, {"65536", FALSE, false, 0},
      {"-1", FALSE, false, 0},   {"1 2", TRUE, false, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WinSetDlgItemText(dlg_, kName, c.text));
    // 99 is a marker that no valid row expects, so finding it afterwards proves that a refused
    // text left the variable untouched.
    SHORT value = 99;
    EXPECT_EQ(bool(WinQueryDlgItemShort(dlg_, kName, &value, c.isSigned)), c.valid) << c.text;
    EXPECT_EQ(value, c.valid ? c.value : SHORT(99)) << "'" << c.text << "' leaves the result";
  }
  EXPECT_FALSE(WinQueryDlgItemShort(dlg_, kName, nullptr, TRUE));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);
}

TEST_F(ItemsTest, TextsOfItemsAndTheirErrors) {
  ASSERT_TRUE(WinSetDlgItemText(dlg_, kName, "Window text"));
  EXPECT_EQ(WinQueryDlgItemTextLength(dlg_, kName), 11);
  // Six bytes hold five characters and the terminator, so the 11 characters of "Window text" come
  // back as "Windo" with a count of 5.
  char text[6];
  EXPECT_EQ(WinQueryDlgItemText(dlg_, kName, sizeof text, text), 5);
  EXPECT_STREQ(text, "Windo") << "cut at the buffer";
  // The tilde that marks the mnemonic is part of the text and is counted, hence 3 for "~OK".
  EXPECT_EQ(WinQueryDlgItemText(dlg_, DID_OK, sizeof text, text), 3);
  EXPECT_STREQ(text, "~OK");

  struct Case {
    const char* what;
    HWND dlg;
    ULONG id;
  } missing[] = {{"an id no item has", dlg_, 999}, {"no dialog", HWND(0x12345678), kName}};
  for (const Case& c : missing) {
    // Old contents are put back for every row, because the empty string expected below must come
    // from the failing query and not from the row before.
    std::strcpy(text, "old");
    EXPECT_EQ(WinQueryDlgItemText(c.dlg, c.id, sizeof text, text), 0) << c.what;
    EXPECT_STREQ(text, "") << c.what;
    EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND) << c.what;
    EXPECT_FALSE(WinSetDlgItemText(c.dlg, c.id, "x")) << c.what;
    EXPECT_EQ(WinQueryDlgItemTextLength(c.dlg, c.id), 0) << c.what;
    EXPECT_EQ(WinSendDlgItemMsg(c.dlg, c.id, BM_QUERYCHECK, nullptr, nullptr), MRESULT(nullptr));
    EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND) << c.what;
  }
  EXPECT_EQ(WinQueryDlgItemText(dlg_, kName, 0, text), 0);
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);
}

TEST_F(ItemsTest, SendDlgItemMsgReachesTheItem) {
  WinSendDlgItemMsg(dlg_, kCheck, BM_SETCHECK, MPFROMSHORT(1), nullptr);
  // The state is read once straight from the button's window and once through the dialog, so a
  // call that reached the wrong item could not confirm itself.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(Item(kCheck), BM_QUERYCHECK, nullptr, nullptr)), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg_, kCheck, BM_QUERYCHECK, nullptr, nullptr)), 1);
}

TEST_F(ItemsTest, EnumDlgItemWalksTabItemsAndGroups) {
  // The table below depends on these two changes: tabbing from kName skips the hidden list and
  // lands on DID_OK, and kSmall is left as the one usable button of its group.
  WinEnableWindow(Item(kLarge), FALSE);
  WinShowWindow(Item(kList), FALSE);
  // The id the group boxes report as a USHORT. It differs from the 0 that IdOf gives for no
  // window, so a group box found and nothing found stay distinct.
  const USHORT kGroupBox = 0xffff;
  struct Case {
    USHORT from;  // 0: no window
    ULONG code;
    USHORT expected;
  } cases[] = {
      {0, EDI_FIRSTTABITEM, kCheck},
      {0, EDI_LASTTABITEM, DID_CANCEL},
      {0, EDI_NEXTTABITEM, kCheck},
      {0, EDI_PREVTABITEM, DID_CANCEL},
      {kCheck, EDI_NEXTTABITEM, kRed},
      {kCheck, EDI_PREVTABITEM, DID_CANCEL},
      {DID_CANCEL, EDI_NEXTTABITEM, kCheck},
      {kName, EDI_NEXTTABITEM, DID_OK},      // past the hidden list box
      {kSmall, EDI_NEXTTABITEM, kName},      // past the disabled radio button
      {kNameLabel, EDI_NEXTTABITEM, kName},  // from an item that is no tab item
      {kRed, EDI_FIRSTGROUPITEM, kRed},
      {kRed, EDI_LASTGROUPITEM, kGroupBox},
      {kGreen, EDI_NEXTGROUPITEM, kGroupBox},
      {kRed, EDI_PREVGROUPITEM, kGroupBox},
      {kSmall, EDI_NEXTGROUPITEM, kSmall},  // the other one is disabled
      {kSmall, EDI_LASTGROUPITEM, kSmall},
      {DID_OK, EDI_NEXTGROUPITEM, DID_CANCEL},
      {DID_CANCEL, EDI_NEXTGROUPITEM, DID_OK},
      {kCheck, EDI_NEXTGROUPITEM, kGroupBox},
  };
  for (const Case& c : cases) {
    // Without a starting window, the next tab item is the first one and the previous tab item is
    // the last. Group codes have no such fallback: the call with EDI_NEXTGROUPITEM after the loop
    // fails with PMERR_INVALID_HWND.
    HWND from = c.from ? Item(c.from) : NULLHANDLE;
    EXPECT_EQ(IdOf(WinEnumDlgItem(dlg_, from, c.code)), c.expected)
        << "from " << c.from << " code " << c.code;
  }
  EXPECT_EQ(WinEnumDlgItem(dlg_, 0, 8), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_PARAMETER_OUT_OF_RANGE);
  EXPECT_EQ(WinEnumDlgItem(dlg_, 0, EDI_NEXTGROUPITEM), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
  EXPECT_EQ(WinEnumDlgItem(dlg_, HWND_DESKTOP, EDI_NEXTTABITEM), HWND(0)) << "not in the dialog";
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
}

// Answers WM_SUBSTITUTESTRING, whose mp1 carries the digit after the percent sign. The strings are
// static because their address is returned and read after this procedure has ended. Digits from 2
// upwards yield null, which the test expects to be replaced by nothing.
MRESULT EXPENTRY SubstituteProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static const char* const kStrings[] = {"alpha", "beta"};
  if (msg == WM_SUBSTITUTESTRING)
    return SHORT1FROMMP(mp1) < 2 ? MRFROMP(kStrings[SHORT1FROMMP(mp1)]) : nullptr;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(ItemsTest, SubstituteStringsAsksTheWindowForEachDigit) {
  ASSERT_TRUE(WinRegisterClass(hab_, "Substitute", SubstituteProc, 0, 0));
  // A child of HWND_OBJECT is not displayed but still receives messages, which is enough for
  // answering substitutions.
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "Substitute", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                              nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  char out[64];
  // %7 has no string and vanishes, leaving two blanks in a row; %% becomes one percent sign, and
  // the lone one at the end stays. That makes 5 + 5 + 4 + 2 characters up to the comma and blank,
  // then 7 for " 100% %", 23 in total without the terminator.
  EXPECT_EQ(WinSubstituteStrings(hwnd, "%0 and %1, %7 100%% %", sizeof out, out), 23);
  EXPECT_STREQ(out, "alpha and beta,  100% %");
  // "alpha" and its terminator fill the six bytes, so nothing of "beta" fits.
  EXPECT_EQ(WinSubstituteStrings(hwnd, "%0%1", 6, out), 5);
  EXPECT_STREQ(out, "alpha");
  EXPECT_EQ(WinSubstituteStrings(HWND(0x12345678), "%0", sizeof out, out), 0);
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
  WinDestroyWindow(hwnd);
}

}  // namespace
}  // namespace pm::test
