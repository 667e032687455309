// Window words (the system indexes and the class's own bytes) and window text, which travels
// through WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <cstring>
#include <string>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using Words = WinTest;

TEST_F(Words, SystemIndexesReadAndWriteTheWindowRecord) {
  WindowSpec spec;
  spec.style = WS_VISIBLE | WS_TABSTOP;
  spec.id = 77;
  HWND w = Make(spec);
  EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE), ULONG(WS_VISIBLE | WS_TABSTOP));
  EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77);
  // The id is a 16-bit word, yet reading it as a ULONG gives plain 77, with no neighbouring bits
  // in the upper half.
  EXPECT_EQ(WinQueryWindowULong(w, QWS_ID), 77u);
  EXPECT_EQ(WinQueryWindowULong(w, QWL_HMQ), hmq_);
  EXPECT_EQ(WinQueryWindowPtr(w, QWP_PFNWP), reinterpret_cast<PVOID>(RecorderProc));
  ASSERT_TRUE(WinSetWindowUShort(w, QWS_ID, 78));
  // Looking the window up by its new id shows that the write reached the record PM itself
  // searches, not a separate copy.
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 78), w);
  // The last argument is the mask and the one before it the new bits: WS_GROUP is set, WS_TABSTOP
  // is in the mask only and so is cleared, and WS_VISIBLE lies outside it and stays.
  ASSERT_TRUE(WinSetWindowBits(w, QWL_STYLE, WS_GROUP, WS_GROUP | WS_TABSTOP));
  EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE), ULONG(WS_VISIBLE | WS_GROUP));
  EXPECT_FALSE(WinSetWindowULong(w, QWL_HMQ, 1)) << "the queue of a window is not for changing";
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  EXPECT_EQ(WinQueryWindowULong(w, QWL_HMQ), hmq_);
}

TEST_F(Words, ClassBytesHoldValuesOfEveryWidthWithinTheirBounds) {
  HWND w = Make(WindowSpec{});
  // The three values are laid side by side without overlap: the ULONG in bytes 0 to 3, the USHORT
  // in 4 and 5, and the pointer from 8 on.
  ASSERT_TRUE(WinSetWindowULong(w, QWL_USER, 0xDEADBEEF));
  ASSERT_TRUE(WinSetWindowUShort(w, 4, 0x1234));
  int anything = 0;
  ASSERT_TRUE(WinSetWindowPtr(w, 8, &anything));
  EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0xDEADBEEFu);
  EXPECT_EQ(WinQueryWindowUShort(w, 0), 0xBEEF) << "little-endian bytes, one after another";
  EXPECT_EQ(WinQueryWindowUShort(w, 4), 0x1234);
  EXPECT_EQ(WinQueryWindowPtr(w, 8), &anything);
  // Only the low byte is in the mask, so EF becomes 0F and the upper three bytes keep DEADBE.
  ASSERT_TRUE(WinSetWindowBits(w, 0, 0x0F, 0xFF));
  EXPECT_EQ(WinQueryWindowULong(w, 0), 0xDEADBE0Fu);
  // The calls run while the table is being built, and "ok" holds whether each ended as it should.
  // A ULONG fits at kRecorderWords - 4, its last byte being the final one; starting one byte later
  // it would cross the end.
  struct Case {
    const char* what;
    bool ok;
  } cases[] = {
      {"ULONG at the last four bytes", WinSetWindowULong(w, kRecorderWords - 4, 1) != 0},
      {"ULONG one byte past", WinSetWindowULong(w, kRecorderWords - 3, 1) == 0},
      {"USHORT past the end", WinSetWindowUShort(w, kRecorderWords - 1, 1) == 0},
      {"pointer past the end", WinSetWindowPtr(w, kRecorderWords - 4, nullptr) == 0},
      {"an unknown negative index", WinSetWindowULong(w, -100, 1) == 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.ok) << c.what;
  // A refused read returns 0, which a stored zero would also give; the error code tells them
  // apart.
  EXPECT_EQ(WinQueryWindowULong(w, kRecorderWords), 0u);
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
}

TEST_F(Words, TextIsSetAndQueriedThroughTheWindowParamsMessages) {
  WindowSpec spec;
  spec.text = "first";
  HWND w = Make(spec);
  char buf[64];
  EXPECT_EQ(WinQueryWindowTextLength(w), 5);
  EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 5);
  EXPECT_STREQ(buf, "first");
  Log().Clear();
  ASSERT_TRUE(WinSetWindowText(w, "a longer text"));
  EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 13);
  // The size includes the terminating null, so a buffer of 5 takes four characters, and the return
  // value counts those copied, not the full 13.
  EXPECT_EQ(WinQueryWindowText(w, 5, buf), 4) << "cut to the buffer";
  EXPECT_STREQ(buf, "a lo");
  EXPECT_EQ(WinQueryWindowTextLength(w), 13);
  char hex[16];
  std::snprintf(hex, sizeof hex, "fs=0x%x", WPM_TEXT);
  char hexLength[16];
  std::snprintf(hexLength, sizeof hexLength, "fs=0x%x", WPM_CCHTEXT);
  // One message per call since the log was cleared: the set, the two text queries and the length
  // query, which differs from them only in its WPM_CCHTEXT flag.
  EXPECT_TRUE(
      SequenceIs(Log().All(), {{w, WM_SETWINDOWPARAMS, std::nullopt, std::nullopt,
                                std::string(hex) + " text=a longer text"},
                               {w, WM_QUERYWINDOWPARAMS, std::nullopt, std::nullopt, hex},
                               {w, WM_QUERYWINDOWPARAMS, std::nullopt, std::nullopt, hex},
                               {w, WM_QUERYWINDOWPARAMS, std::nullopt, std::nullopt, hexLength}}));
  ASSERT_TRUE(WinSetWindowText(w, nullptr));
  EXPECT_EQ(WinQueryWindowTextLength(w), 0);
  EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(Words, AWindowProcedureThatKeepsItsOwnTextAnswersForIt) {
  HWND w = Make(WindowSpec{});
  SetReaction([](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_QUERYWINDOWPARAMS) return std::nullopt;
    auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
    const char* own = "kept by the procedure";
    if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = ULONG(std::strlen(own));
    // For WPM_TEXT, cchText comes in as the buffer size and goes out as the number of characters
    // written: 64 in and 21 out for the first query below. With a size of zero there is no room
    // even for the null, so nothing is written.
    if ((wp->fsStatus & WPM_TEXT) && wp->cchText) {
      std::snprintf(wp->pszText, wp->cchText, "%s", own);
      wp->cchText = ULONG(std::strlen(wp->pszText));
    }
    // TRUE answers the message here, so the text PM holds for the window is not consulted.
    return MRFROMLONG(TRUE);
  });
  char buf[64];
  EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 21);
  EXPECT_STREQ(buf, "kept by the procedure");
  EXPECT_EQ(WinQueryWindowTextLength(w), 21);
}

TEST_F(Words, BadBuffersAreRefused) {
  HWND w = Make(WindowSpec{});
  EXPECT_EQ(WinQueryWindowText(w, 10, nullptr), 0);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  EXPECT_EQ(WinQueryWindowText(w, -1, nullptr), 0);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  // Known contents make a stray write visible, even one of just a terminating null.
  char buf[4] = "xyz";
  EXPECT_EQ(WinQueryWindowText(w, 0, buf), 0);
  EXPECT_STREQ(buf, "xyz") << "a buffer of no characters is not written";
}

}  // namespace
}  // namespace pm::test
