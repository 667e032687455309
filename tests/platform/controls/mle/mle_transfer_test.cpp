// Text in and out of a multi-line entry field: MLM_IMPORT and MLM_EXPORT through the
// import/export buffer in each format (MLFIE_CFTEXT: CR LF line ends; MLFIE_NOTRANS: LF;
// MLFIE_WINFMT: CR CR LF where word wrap broke a line), MLM_DELETE, MLM_INSERT over the
// selection, and the window text.
#include "platform/controls/mle/mle_fixture.h"

namespace pm::test {
namespace {

TEST_F(MleTest, ImportAndExportRoundTripWithCrLfLineEnds) {
  HWND mle = MakeMle(MLS_BORDER);
  const std::string text = "one\r\ntwo\r\n\r\nthree";
  EXPECT_EQ(Import(mle, text), LONG(text.size()));
  // The field keeps a line end as one character.
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), 14);
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 4);
  EXPECT_EQ(SendLong(mle, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1)),
            LONG(text.size()));
  EXPECT_EQ(Export(mle), text);
  // Through a small buffer it comes out in pieces, never half a line end.
  EXPECT_EQ(Export(mle, MLFIE_CFTEXT, 4), text);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "one\ntwo\n\nthree");
  EXPECT_EQ(Text(mle), "one\ntwo\n\nthree") << "the window text follows the format";
  Send(mle, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT));
  EXPECT_EQ(Text(mle), text);
}

TEST_F(MleTest, ExportStopsWhereTheBufferOrTheCountEnds) {
  HWND mle = MakeMle(MLS_BORDER);
  Import(mle, "ab\r\ncd");
  char buffer[16] = {};
  Send(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer), MPFROMLONG(3));
  IPT ipt = 0;
  ULONG count = 100;
  // "ab" and not half of the CR LF that follows.
  EXPECT_EQ(SendLong(mle, MLM_EXPORT, MPFROMP(&ipt), MPFROMP(&count)), 2);
  EXPECT_EQ(ipt, 2);
  EXPECT_EQ(count, 98u);
  EXPECT_EQ(SendLong(mle, MLM_EXPORT, MPFROMP(&ipt), MPFROMP(&count)), 3);
  EXPECT_EQ(std::string(buffer, 3), "\r\nc");
  EXPECT_EQ(ipt, 4);
  count = 1;
  EXPECT_EQ(SendLong(mle, MLM_EXPORT, MPFROMP(&ipt), MPFROMP(&count)), 1);
  EXPECT_EQ(buffer[0], 'd');
  EXPECT_EQ(count, 0u);
  // No buffer, no transfer.
  HWND fresh = MakeMle(0);
  ipt = 0;
  count = 10;
  EXPECT_EQ(SendLong(fresh, MLM_EXPORT, MPFROMP(&ipt), MPFROMP(&count)), 0);
  EXPECT_EQ(SendLong(fresh, MLM_SETIMPORTEXPORT, MPFROMP(nullptr), MPFROMLONG(10)), FALSE);
}

TEST_F(MleTest, ImportGoesAtTheInsertionPointAndMovesIt) {
  HWND mle = MakeMle(MLS_BORDER);
  // Text with bare LF line ends is taken as it is by MLFIE_CFTEXT too.
  const std::string view = "D4\tC3\t\nB2\tA1\t\n";
  EXPECT_EQ(Import(mle, view), LONG(view.size()));
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 3);
  static char more[] = "xy";
  Send(mle, MLM_SETIMPORTEXPORT, MPFROMP(more), MPFROMLONG(2));
  IPT at = 3;
  EXPECT_EQ(SendLong(mle, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(2)), 2);
  EXPECT_EQ(at, 5);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "D4\txyC3\t\nB2\tA1\t\n");
}

TEST_F(MleTest, WinFmtMarksWhereWordWrapBrokeALine) {
  HWND mle = MakeMle(MLS_BORDER | MLS_WORDWRAP, 120, 150, "10.System Monospaced");
  Import(mle, "alpha beta gamma delta epsilon");
  LONG lines = SendLong(mle, MLM_QUERYLINECOUNT);
  ASSERT_GT(lines, 1) << "the text is wider than the field";
  std::string win = Export(mle, MLFIE_WINFMT);
  EXPECT_EQ(std::count(win.begin(), win.end(), '\n'), lines - 1);
  EXPECT_NE(win.find("\r\r\n"), std::string::npos);
  // Imported back as MLFIE_WINFMT, the soft line ends go away again.
  HWND other = MakeMle(MLS_BORDER);
  Import(other, win, MLFIE_WINFMT);
  EXPECT_EQ(Export(other, MLFIE_NOTRANS), "alpha beta gamma delta epsilon");
}

TEST_F(MleTest, DeleteRemovesWhatIsThereAndNoMore) {
  HWND mle = MakeMle(MLS_BORDER);
  Import(mle, "0123456789");
  ClearLog();
  EXPECT_EQ(SendLong(mle, MLM_DELETE, MPFROMLONG(2), MPFROMLONG(3)), 3);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "0156789");
  EXPECT_EQ(SendLong(mle, MLM_DELETE, MPFROMLONG(5), MPFROMLONG(100)), 2);
  EXPECT_EQ(SendLong(mle, MLM_DELETE, MPFROMLONG(50), MPFROMLONG(5)), 0);
  // Emptying a field by deleting from 0 more than there is.
  EXPECT_EQ(SendLong(mle, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(4096)), 5);
  EXPECT_EQ(SendLong(mle, MLM_QUERYTEXTLENGTH), 0);
  EXPECT_EQ(Text(mle), "");
  EXPECT_EQ(Notifications(), (std::vector<USHORT>{MLN_CHANGE, MLN_CHANGE, MLN_CHANGE}));
}

TEST_F(MleTest, InsertReplacesTheSelection) {
  HWND mle = MakeMle(MLS_BORDER);
  Import(mle, "Hello World");
  EXPECT_EQ(SendLong(mle, MLM_SETSEL, MPFROMLONG(6), MPFROMLONG(11)), TRUE);
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINSEL)), 6);
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL)), 11);
  char selected[32] = {};
  EXPECT_EQ(SendLong(mle, MLM_QUERYSELTEXT, MPFROMP(selected)), 5);
  EXPECT_STREQ(selected, "World");
  EXPECT_EQ(SendLong(mle, MLM_INSERT, MPFROMP("there\r\nagain")), 11);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "Hello there\nagain");
  EXPECT_EQ(SendLong(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL)), 17);
  EXPECT_EQ(LONGFROMMR(Send(mle, MLM_QUERYSEL, MPFROMLONG(MLFQS_MINMAXSEL))), MAKEULONG(17, 17));
  EXPECT_EQ(SendLong(mle, MLM_QUERYCHANGED), TRUE);
  EXPECT_EQ(SendLong(mle, MLM_SETCHANGED, MPFROMLONG(FALSE)), TRUE);
  EXPECT_EQ(SendLong(mle, MLM_QUERYCHANGED), FALSE);
}

TEST_F(MleTest, TheWindowTextIsTheFieldsText) {
  HWND mle = MakeMle(MLS_BORDER, 300, 150, nullptr, "first\r\nsecond");
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 2);
  EXPECT_EQ(Text(mle), "first\r\nsecond");
  EXPECT_EQ(WinQueryWindowTextLength(mle), 13);
  OnUi([&] { EXPECT_TRUE(WinSetWindowText(mle, "a\r\nb\r\nc")); });
  EXPECT_EQ(SendLong(mle, MLM_QUERYLINECOUNT), 3);
  EXPECT_EQ(Export(mle, MLFIE_NOTRANS), "a\nb\nc");
}

}  // namespace
}  // namespace pm::test
