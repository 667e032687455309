// The list-box helpers against real list boxes of the platform, checked through the list's own
// queries.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <string>
#include <vector>

#include "helper_fixture.h"

namespace {

// Its helpers reach the list through Call, which waits for the task, so the lambdas can capture
// locals by reference and their results are ready afterwards.
class ListBoxHelperTest : public vimb::test::HelperTest {
 protected:
  // A list with the given texts, item i having the handle 0x1000 * (i + 1).
  HWND MakeList(ULONG style, const std::vector<const char*>& texts, LONG cy = 200) {
    HWND list = NULLHANDLE;
    Call([&] {
      list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE | style, 10, 10, 200, cy,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
      for (size_t i = 0; i < texts.size(); ++i) {
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(texts[i]));
        WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(i), MPFROMP(0x1000 * (i + 1)));
      }
    });
    EXPECT_TRUE(list);
    return list;
  }
  // Each query passes the last index found and gets the next selected one. The cast to SHORT turns
  // the answer 0xFFFF for no further item into -1, which ends the loop.
  std::vector<SHORT> Selected(HWND list) {
    std::vector<SHORT> selected;
    Call([&] {
      for (SHORT at = SHORT(
               SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
           at >= 0;
           at = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(at), MPVOID))))
        selected.push_back(at);
    });
    return selected;
  }
  void Select(HWND list, SHORT at) {
    Call([&] { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(at), MPFROMLONG(TRUE)); });
  }
  SHORT TopIndex(HWND list) {
    SHORT top = -1;
    Call([&] { top = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, MPVOID, MPVOID))); });
    return top;
  }
};

// Text, handle and index are both input and output, so each row lists them before and after. An
// index of -9 stands for one the caller did not fill in, and failed queries must leave it alone. A
// query by text keeps the caller's spelling: "GAMMA" finds "Gamma" but is not overwritten.
TEST_F(ListBoxHelperTest, ItemQueryFindsByHandleIndexOrText) {
  HWND list = MakeList(0, {"Alpha", "beta", "Gamma"});
  struct Case {
    UCHAR selector;
    const char* text;  // given text (selector 2), or nullptr
    ULONG_PTR handle;  // given handle (selector 0)
    SHORT index;       // given index (selector 1)
    ULONG result;
    std::string textOut;
    ULONG_PTR handleOut;
    SHORT indexOut;
  } cases[] = {
      {LBQ_BYHANDLE, nullptr, 0x2000, -9, 0, "beta", 0x2000, 1},
      {LBQ_BYHANDLE, nullptr, 0x9999, -9, 1, "", 0x9999, -9},
      {LBQ_BYINDEX, nullptr, 0, 2, 0, "Gamma", 0x3000, 2},
      {LBQ_BYINDEX, nullptr, 0, 3, 1, "", 0, 3},
      {LBQ_BYINDEX, nullptr, 0, -1, 1, "", 0, -1},
      {LBQ_BYTEXT, "GAMMA", 0, -9, 0, "GAMMA", 0x3000, 2},
      {LBQ_BYTEXT, "alpha", 0, -9, 0, "alpha", 0x1000, 0},
      {LBQ_BYTEXT, "Gam", 0, -9, 1, "Gam", 0, -9},  // the whole text must match
      {3, nullptr, 0x1000, 0, 1, "", 0x1000, 0},
  };
  for (const Case& c : cases) {
    char text[32] = "";
    if (c.text) std::snprintf(text, sizeof text, "%s", c.text);
    ULONG_PTR handle = c.handle;
    SHORT index = c.index;
    // Neither 0 nor 1, so a call that never set the result would be noticed.
    ULONG result = 9;
    Call([&] { result = LBItemQuery(list, c.selector, sizeof text, text, &handle, &index); });
    std::string what = "selector " + std::to_string(c.selector) + " " + (c.text ? c.text : "");
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(std::string(text), c.textOut) << what;
    EXPECT_EQ(handle, c.handleOut) << what;
    EXPECT_EQ(index, c.indexOut) << what;
  }

  // The text is cut to the room given; the arguments a selector needs must be there.
  char text[8] = "";
  ULONG_PTR handle = 0x3000;
  SHORT index = 0;
  Call([&] {
    // Room for 3 characters holds "Ga" and the terminator.
    EXPECT_EQ(LBItemQuery(list, LBQ_BYHANDLE, 3, text, &handle, &index), 0u);
    EXPECT_STREQ(text, "Ga");
    // The pointers to the results are required too: a query by handle fails without the index, and
    // one by index fails without the handle.
    EXPECT_EQ(LBItemQuery(list, LBQ_BYHANDLE, 8, text, nullptr, &index), 1u);
    EXPECT_EQ(LBItemQuery(list, LBQ_BYHANDLE, 8, text, &handle, nullptr), 1u);
    EXPECT_EQ(LBItemQuery(list, LBQ_BYINDEX, 8, text, &handle, nullptr), 1u);
    EXPECT_EQ(LBItemQuery(list, LBQ_BYTEXT, 8, nullptr, &handle, &index), 1u);
  });
}

TEST_F(ListBoxHelperTest, ItemQueryOfAnEmptyListFailsForEverySelector) {
  HWND list = MakeList(0, {});
  for (UCHAR selector : {LBQ_BYHANDLE, LBQ_BYINDEX, LBQ_BYTEXT}) {
    char text[8] = "x";
    ULONG_PTR handle = 0;
    SHORT index = 0;
    // Starts as success, so the expected 1 has to come from the query.
    ULONG result = 0;
    Call([&] { result = LBItemQuery(list, selector, sizeof text, text, &handle, &index); });
    EXPECT_EQ(result, 1u) << int(selector);
  }
}

// A report does not make the query fail: the result is still 0, and the index or the handle is
// filled in. The query by handle reports as call 1 and the one by index as call 2.
TEST_F(ListBoxHelperTest, ItemQueryReportsATextItCannotRead) {
  HWND list = MakeList(0, {"", "second"});
  char text[8] = "";
  ULONG_PTR handle = 0x1000;
  SHORT index = -1;
  ULONG result = 9;
  CallReporting([&] { result = LBItemQuery(list, LBQ_BYHANDLE, 8, text, &handle, &index); },
                "LBItemQuery", 1);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(index, 0);
  CallReporting([&] { result = LBItemQuery(list, LBQ_BYINDEX, 8, text, &handle, &index); },
                "LBItemQuery", 2);
  EXPECT_EQ(handle, 0x1000u);
}

TEST_F(ListBoxHelperTest, ItemQueryWritesNoTextForASizeBelowOne) {
  // Longer than the 8 bytes the caller is meant to have but shorter than the 64 of room, so a full
  // copy of it would show up among the marks instead of running past the string.
  const std::string longText(40, 'L');
  HWND list = MakeList(0, {longText.c_str()});
  struct Case {
    UCHAR selector;
    int report;
  } cases[] = {{LBQ_BYHANDLE, 1}, {LBQ_BYINDEX, 2}};
  for (const Case& c : cases) {
    for (SHORT cchMax : {SHORT(0), SHORT(-1), SHORT(-32768)}) {
      SCOPED_TRACE(testing::Message() << int(c.selector) << " " << cchMax);
      // The caller's text buffer holds 8 bytes; the rest of the room shows whether the list
      // wrote beyond them.
      std::string room(64, '#');
      ULONG_PTR handle = 0x1000;
      SHORT index = 0;
      ULONG result = 9;
      CallReporting(
          [&] { result = LBItemQuery(list, c.selector, cchMax, room.data(), &handle, &index); },
          "LBItemQuery", c.report);
      EXPECT_EQ(result, 0u);
      // Not even a terminator may be written.
      EXPECT_EQ(room, std::string(64, '#'));
      EXPECT_EQ(index, 0);
      EXPECT_EQ(handle, 0x1000u);
    }
  }
}

// Indexes without an item, such as 9 and -1, count as not selected. LIT_CURSOR changes the kind of
// answer, from 0 or 1 to an item index or 0xFFFF.
TEST_F(ListBoxHelperTest, ItemIsSelectedWalksTheSelection) {
  HWND list = MakeList(LS_MULTIPLESEL, {"a", "b", "c", "d", "e"});
  Select(list, 1);
  Select(list, 3);
  std::vector<ULONG> answers;
  Call([&] {
    for (SHORT at : {0, 1, 2, 3, 4, 9, -1}) answers.push_back(LBItemIsSelected(list, at));
  });
  EXPECT_EQ(answers, (std::vector<ULONG>{0, 1, 0, 1, 0, 0, 0}));

  // At the cursor: the next selected item after the cursor's, or 0xFFFF.
  ULONG afterCursor = 0;
  SHORT cursor = LIT_NONE;
  Call([&] {
    cursor =
        SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR), MPVOID)));
    afterCursor = LBItemIsSelected(list, LIT_CURSOR);
  });
  ASSERT_GE(cursor, 0);
  // Where the selections leave the cursor is up to the list, so the expected answer is derived
  // from it. With items 1 and 3 selected, a cursor at 0 gives 1, at 1 or 2 gives 3, and from 3 on
  // gives 0xFFFF.
  ULONG expected = cursor < 1 ? 1 : cursor < 3 ? 3 : 0xFFFF;
  EXPECT_EQ(afterCursor, expected) << "cursor " << cursor;

  HWND single = MakeList(0, {"a", "b", "c"});
  Select(single, 2);
  Call([&] {
    EXPECT_EQ(LBItemIsSelected(single, 2), 1u);
    EXPECT_EQ(LBItemIsSelected(single, 0), 0u);
  });
}

// Without a usable list an index answers 0 and the cursor query 0xFFFF, the same values as for a
// list with nothing selected. Call also checks that no report is shown.
TEST_F(ListBoxHelperTest, ItemIsSelectedFindsNothingSelectedWithoutAList) {
  HWND destroyed = MakeList(0, {"a", "b"});
  Select(destroyed, 0);
  // The variable keeps the old handle value, which is what the test passes on.
  Call([&] { WinDestroyWindow(destroyed); });
  HWND button = NULLHANDLE;
  Call([&] {
    button = WinCreateWindow(HWND_DESKTOP, WC_BUTTON, "b", 0, 0, 0, 20, 20, NULLHANDLE, HWND_TOP, 2,
                             nullptr, nullptr);
  });
  HWND empty = MakeList(0, {});
  struct Case {
    const char* what;
    HWND list;
  } cases[] = {{"no handle", NULLHANDLE},
               {"a destroyed list", destroyed},
               {"a button", button},
               {"an empty list", empty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ULONG> answers;
    Call([&] {
      for (SHORT at : {0, 1, LIT_CURSOR}) answers.push_back(LBItemIsSelected(c.list, at));
    });
    EXPECT_EQ(answers, (std::vector<ULONG>{0, 0, 0xFFFF}));
  }
}

// The steps build on each other: 25 is selected, 7 is added, then 25 is taken out. The list is
// only 80 high for its 40 items, so that item 25 can be scrolled to the top.
TEST_F(ListBoxHelperTest, ItemSelectSelectsByTextOrIndexAndScrollsToTheTop) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("Item " + std::to_string(i));
  std::vector<const char*> texts;
  for (const std::string& name : names) texts.push_back(name.c_str());
  HWND list = MakeList(LS_MULTIPLESEL, texts, 80);
  ASSERT_EQ(TopIndex(list), 0);

  Call([&] { LBItemSelect(list, "ITEM 25", 3, TRUE, TRUE); });
  EXPECT_EQ(Selected(list), (std::vector<SHORT>{25})) << "the text wins over the index";
  EXPECT_EQ(TopIndex(list), 25);

  Call([&] { LBItemSelect(list, nullptr, 7, TRUE, FALSE); });
  EXPECT_EQ(Selected(list), (std::vector<SHORT>{7, 25}));
  EXPECT_EQ(TopIndex(list), 25) << "not asked to scroll";

  // Deselecting scrolls as well, but item 25 is already at the top, so the top index stays.
  Call([&] { LBItemSelect(list, nullptr, 25, FALSE, TRUE); });
  EXPECT_EQ(Selected(list), (std::vector<SHORT>{7}));
  EXPECT_EQ(TopIndex(list), 25);

  // Nothing named, nothing found: nothing changes.
  Call([&] {
    LBItemSelect(list, nullptr, LIT_NONE, TRUE, TRUE);
    // A text that is not found does not fall back on the index 3 given with it.
    LBItemSelect(list, "Item 99", 3, TRUE, TRUE);
  });
  EXPECT_EQ(Selected(list), (std::vector<SHORT>{7}));
  EXPECT_EQ(TopIndex(list), 25);

  // An index past the last item, 39, is reported, unlike LIT_NONE or an unknown text, which pass
  // silently.
  CallReporting([&] { LBItemSelect(list, nullptr, 99, TRUE, FALSE); }, "LBItemSelect", 1);

  HWND empty = MakeList(0, {});
  // Index 0 does not exist here either, but an empty list must bring no report, since Call would
  // count one as a failure.
  Call([&] { LBItemSelect(empty, nullptr, 0, TRUE, TRUE); });
  EXPECT_TRUE(Selected(empty).empty());
}

// A single-selection list must keep its item 1 for both TRUE and FALSE, so the call neither moves
// nor clears its selection.
TEST_F(ListBoxHelperTest, SelectAllTakesOnlyAMultipleSelectionList) {
  HWND multi = MakeList(LS_MULTIPLESEL, {"a", "b", "c", "d"});
  Call([&] { LBSelectAll(multi, TRUE); });
  EXPECT_EQ(Selected(multi), (std::vector<SHORT>{0, 1, 2, 3}));
  Call([&] { LBSelectAll(multi, FALSE); });
  EXPECT_TRUE(Selected(multi).empty());

  HWND single = MakeList(0, {"a", "b", "c"});
  Select(single, 1);
  Call([&] { LBSelectAll(single, TRUE); });
  EXPECT_EQ(Selected(single), (std::vector<SHORT>{1}));
  Call([&] { LBSelectAll(single, FALSE); });
  EXPECT_EQ(Selected(single), (std::vector<SHORT>{1}));
}

}  // namespace
