// The LM_ messages of the list box with PM's parameters and answers: inserting at positions and
// sorted, deleting, item text into small buffers, item handles, searching with each flag, the top
// index and walking the selection of single and multiple selection lists.
#include <cstring>

#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

class ListMessages : public OwnedControlTest {
 protected:
  // Items are appended one by one, so their indexes follow the order of the initializer list.
  HWND MakeList(ULONG style = 0, std::initializer_list<const char*> items = {}) {
    HWND lb = Create(WC_LISTBOX, WS_VISIBLE | style, 10, 10, 200, 106);
    for (const char* text : items) Insert(lb, LIT_END, text);
    return lb;
  }
  // Answers the index at which the item landed, or LIT_ERROR when it was refused.
  LONG Insert(HWND lb, LONG where, const char* text) {
    return SendLong(lb, LM_INSERTITEM, MPFROMLONG(where), MPFROMP(text));
  }
  std::vector<std::string> Texts(HWND lb) {
    std::vector<std::string> texts;
    LONG count = SendLong(lb, LM_QUERYITEMCOUNT);
    for (LONG i = 0; i < count; ++i) {
      char buf[64] = {};
      SendLong(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
      texts.push_back(buf);
    }
    return texts;
  }
  // Feeds each answer back as the item to search after. The bound of 100 rounds ends the walk even
  // if LIT_NONE never comes.
  std::vector<LONG> SelectionWalk(HWND lb) {
    std::vector<LONG> walk;
    LONG at = LIT_FIRST;
    for (int guard = 0; guard < 100; ++guard) {
      at = SHORT(SHORT1FROMMR(Send(lb, LM_QUERYSELECTION, MPFROMSHORT(at))));
      if (at == LIT_NONE) break;
      walk.push_back(at);
    }
    return walk;
  }
};

// Each answer is the item's index at the moment of its insertion, not in the final order. In the
// ascending case "Alpha" goes before "delta" at 0, "charlie" between them at 1, and "Bravo" also
// at 1, pushing "charlie" to 2. A position equal to the count appends; one beyond it is refused.
TEST_F(ListMessages, InsertsGoWhereTheyAreAskedAndSortedOnesByText) {
  struct Step {
    LONG where;
    const char* text;
    LONG answer;
  };
  struct Case {
    const char* what;
    std::vector<Step> inserts;
    std::vector<std::string> order;
  } cases[] = {
      {"at the end, in order",
       {{LIT_END, "one", 0}, {LIT_END, "two", 1}, {LIT_END, "three", 2}},
       {"one", "two", "three"}},
      {"at positions, pushing the rest down",
       {{LIT_END, "b", 0}, {0, "a", 0}, {2, "d", 2}, {2, "c", 2}},
       {"a", "b", "c", "d"}},
      {"sorted ascending without regard to case",
       {{LIT_SORTASCENDING, "delta", 0},
        {LIT_SORTASCENDING, "Alpha", 0},
        {LIT_SORTASCENDING, "charlie", 1},
        {LIT_SORTASCENDING, "Bravo", 1}},
       {"Alpha", "Bravo", "charlie", "delta"}},
      {"sorted descending",
       {{LIT_SORTDESCENDING, "b", 0}, {LIT_SORTDESCENDING, "c", 0}, {LIT_SORTDESCENDING, "a", 2}},
       {"c", "b", "a"}},
      {"an equal text goes after its equals",
       {{LIT_SORTASCENDING, "x", 0}, {LIT_SORTASCENDING, "X", 1}, {LIT_SORTASCENDING, "a", 0}},
       {"a", "x", "X"}},
      {"beyond the end and unknown codes are refused",
       {{LIT_END, "a", 0}, {2, "far", LIT_ERROR}, {-9, "odd", LIT_ERROR}, {1, "b", 1}},
       {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND lb = MakeList();
    for (const Step& in : c.inserts) EXPECT_EQ(Insert(lb, in.where, in.text), in.answer) << in.text;
    // Also shows that refused inserts left nothing behind in the list.
    EXPECT_EQ(Texts(lb), c.order);
    OnUi([&] { WinDestroyWindow(lb); });
  }
}

// A successful delete answers the number of items that remain: 3 of four, then 2. The second one
// uses the new indexes, so 2 now means "d".
TEST_F(ListMessages, DeletesAnswerWhatIsLeft) {
  HWND lb = MakeList(0, {"a", "b", "c", "d"});
  EXPECT_EQ(SendLong(lb, LM_DELETEITEM, MPFROMSHORT(1)), 3);
  EXPECT_EQ(Texts(lb), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(SendLong(lb, LM_DELETEITEM, MPFROMSHORT(2)), 2);
  EXPECT_EQ(SendLong(lb, LM_DELETEITEM, MPFROMSHORT(5)), LIT_ERROR);
  EXPECT_EQ(SendLong(lb, LM_DELETEITEM, MPFROMSHORT(LIT_NONE)), LIT_ERROR);
  EXPECT_EQ(Texts(lb), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(SendLong(lb, LM_DELETEALL), TRUE);
  EXPECT_EQ(SendLong(lb, LM_QUERYITEMCOUNT), 0);
  // An empty list has no top item and answers LIT_NONE, not 0.
  EXPECT_EQ(SendLong(lb, LM_QUERYTOPINDEX), LIT_NONE);
  EXPECT_EQ(SendLong(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR)), LIT_NONE);
}

// The room counts the terminator, the answer does not: room 6 holds all of "Hello" and answers 5,
// room 5 gives "Hell" and 4, room 1 only the terminator and 0. With room 0 or an index that does
// not exist, nothing is written.
TEST_F(ListMessages, ItemTextFitsTheBufferGiven) {
  HWND lb = MakeList(0, {"Hello", ""});
  struct Case {
    SHORT index;
    USHORT room;
    LONG answer;
    const char* text;  // nullptr: the buffer is left alone
  } cases[] = {
      {0, 64, 5, "Hello"}, {0, 6, 5, "Hello"}, {0, 5, 4, "Hell"},   {0, 1, 0, ""},
      {0, 0, 0, nullptr},  {1, 64, 0, ""},     {2, 64, 0, nullptr}, {-1, 64, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index) + " room " + std::to_string(c.room));
    char buf[64];
    // The filler makes each written byte visible, so the checks below can tell an empty text from
    // an untouched buffer.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(SendLong(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(c.index, c.room), MPFROMP(buf)),
              c.answer);
    if (c.text) {
      EXPECT_STREQ(buf, c.text);
      EXPECT_EQ(buf[std::strlen(c.text) + 1], '#') << "nothing written beyond the terminator";
    } else {
      EXPECT_EQ(buf[0], '#');
    }
  }
  EXPECT_EQ(SendLong(lb, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0)), 5);
  EXPECT_EQ(SendLong(lb, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1)), 0);
  // A wrong index is an error here, while the text query above answers 0 for it, just as for an
  // empty text.
  EXPECT_EQ(SendLong(lb, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(2)), LIT_ERROR);
  EXPECT_EQ(SendLong(lb, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP("World")), TRUE);
  EXPECT_EQ(SendLong(lb, LM_SETITEMTEXT, MPFROMSHORT(2), MPFROMP("nowhere")), FALSE);
  EXPECT_EQ(Texts(lb), (std::vector<std::string>{"Hello", "World"}));
}

TEST_F(ListMessages, ItemHandlesStayWithTheirItems) {
  HWND lb = MakeList(0, {"a", "b"});
  // Needs more than 32 bits, so a handle cut short on its way in or out would show. It is read
  // back with Send because SendLong would convert the answer to LONG.
  const ULONG_PTR big = ULONG_PTR(0x123456789ABCull);
  EXPECT_EQ(SendLong(lb, LM_SETITEMHANDLE, MPFROMSHORT(1), MPFROMP(big)), TRUE);
  EXPECT_EQ(SendLong(lb, LM_SETITEMHANDLE, MPFROMSHORT(2), MPFROMLONG(7)), FALSE);
  EXPECT_EQ(ULONG_PTR(Send(lb, LM_QUERYITEMHANDLE, MPFROMSHORT(0))), 0u);
  EXPECT_EQ(ULONG_PTR(Send(lb, LM_QUERYITEMHANDLE, MPFROMSHORT(1))), big);
  // An insert in front moves the item and its handle.
  Insert(lb, 0, "first");
  EXPECT_EQ(ULONG_PTR(Send(lb, LM_QUERYITEMHANDLE, MPFROMSHORT(2))), big);
  // An index without an item answers 0, the same as an item whose handle was never set.
  EXPECT_EQ(ULONG_PTR(Send(lb, LM_QUERYITEMHANDLE, MPFROMSHORT(9))), 0u);
}

// Without LSS_PREFIX or LSS_SUBSTRING the whole text must match, so "bet" does not find "beta". A
// start index is itself skipped at first: "et" from 2 passes over "Beta max" and "gamma" and finds
// "alphabet" at 4.
TEST_F(ListMessages, SearchStringMatchesWithEachFlag) {
  HWND lb = MakeList(0, {"Alpha", "beta", "Beta max", "gamma", "alphabet"});
  struct Case {
    USHORT flags;
    SHORT start;
    const char* text;
    LONG answer;
  } cases[] = {
      {0, LIT_FIRST, "BETA", 1},  // the whole text, without regard to case
      {0, LIT_FIRST, "bet", LIT_NONE},
      {LSS_CASESENSITIVE, LIT_FIRST, "Beta", LIT_NONE},
      {LSS_CASESENSITIVE, LIT_FIRST, "beta", 1},
      {LSS_PREFIX, LIT_FIRST, "alp", 0},
      {LSS_PREFIX, 0, "alp", 4},  // the search starts after the item given
      {LSS_PREFIX, 4, "alp", 0},  // and goes round the end
      {LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "alp", 4},
      {LSS_SUBSTRING, LIT_FIRST, "MAX", 2},
      {LSS_SUBSTRING, 2, "et", 4},
      {LSS_SUBSTRING | LSS_CASESENSITIVE, LIT_FIRST, "Max", LIT_NONE},
      {LSS_SUBSTRING, LIT_FIRST, "delta", LIT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags) + " from " +
                 std::to_string(c.start));
    // The answer is 16 bits wide; the cast to SHORT makes LIT_NONE negative again for the
    // comparison.
    EXPECT_EQ(SHORT(SHORT1FROMMR(
                  Send(lb, LM_SEARCHSTRING, MPFROM2SHORT(c.flags, c.start), MPFROMP(c.text)))),
              c.answer);
  }
  // A search that goes round the end must also stop when there are no items at all.
  HWND empty = MakeList();
  EXPECT_EQ(
      SHORT(SHORT1FROMMR(Send(empty, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), MPFROMP("x")))),
      LIT_NONE);
}

TEST_F(ListMessages, TopIndexMovesWithinTheItems) {
  HWND lb = MakeList();
  for (int i = 0; i < 30; ++i) Insert(lb, LIT_END, ("item " + std::to_string(i)).c_str());
  EXPECT_EQ(SendLong(lb, LM_QUERYTOPINDEX), 0);
  EXPECT_EQ(SendLong(lb, LM_SETTOPINDEX, MPFROMSHORT(5)), TRUE);
  EXPECT_EQ(SendLong(lb, LM_QUERYTOPINDEX), 5);
  EXPECT_EQ(SendLong(lb, LM_SETTOPINDEX, MPFROMSHORT(30)), FALSE);
  EXPECT_EQ(SendLong(lb, LM_QUERYTOPINDEX), 5);
  // The last item can come no higher than the bottom of the list.
  EXPECT_EQ(SendLong(lb, LM_SETTOPINDEX, MPFROMSHORT(29)), TRUE);
  LONG top = SendLong(lb, LM_QUERYTOPINDEX);
  // The item height is not set in this test, so the number of rows in view is unknown; the bounds
  // only require that the list went far down yet stopped before item 29.
  EXPECT_LT(top, 29);
  EXPECT_GT(top, 20);
  // One for the move to 5 and one for the move towards 29; the refused index 30 announces nothing.
  EXPECT_EQ(Notifications(), (std::vector<USHORT>{LN_SCROLL, LN_SCROLL}));
}

TEST_F(ListMessages, SingleSelectionKeepsOneItem) {
  HWND lb = MakeList(0, {"a", "b", "c", "d"});
  EXPECT_EQ(SendLong(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), LIT_NONE);
  EXPECT_EQ(SendLong(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE)), TRUE);
  // Selecting 3 also drops item 1, with a single LN_SELECT for the change.
  EXPECT_EQ(SendLong(lb, LM_SELECTITEM, MPFROMSHORT(3), MPFROMLONG(TRUE)), TRUE);
  EXPECT_EQ(SelectionWalk(lb), std::vector<LONG>{3});
  EXPECT_EQ(SendLong(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR)), 3);
  EXPECT_EQ(SendLong(lb, LM_SELECTITEM, MPFROMSHORT(9), MPFROMLONG(TRUE)), FALSE);
  // LIT_NONE with FALSE clears the selection, whereas the index 9 above, which has no item, is
  // refused and not announced.
  EXPECT_EQ(SendLong(lb, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE)), TRUE);
  EXPECT_EQ(SelectionWalk(lb), std::vector<LONG>{});
  // Every change of the selection is announced; selecting the selected item again is none.
  EXPECT_EQ(Notifications(), (std::vector<USHORT>{LN_SELECT, LN_SELECT, LN_SELECT}));
}

TEST_F(ListMessages, MultipleSelectionIsWalkedInOrder) {
  // Either style alone or both together must behave alike when driven by messages; they differ
  // only for mouse and keyboard.
  for (ULONG style : {LS_MULTIPLESEL, LS_EXTENDEDSEL, LS_MULTIPLESEL | LS_EXTENDEDSEL}) {
    SCOPED_TRACE("style " + std::to_string(style));
    HWND lb = MakeList(style, {"a", "b", "c", "d", "e", "f"});
    // Selected out of order on purpose: the walk must follow the item indexes, not the order of
    // selection.
    for (SHORT i : {4, 1, 3}) Send(lb, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
    EXPECT_EQ(SelectionWalk(lb), (std::vector<LONG>{1, 3, 4}));
    // The query looks for the next selected item after the one given, so 3 leads to 4, and 4, the
    // last, to LIT_NONE.
    EXPECT_EQ(SendLong(lb, LM_QUERYSELECTION, MPFROMSHORT(3)), 4);
    EXPECT_EQ(SendLong(lb, LM_QUERYSELECTION, MPFROMSHORT(4)), LIT_NONE);
    Send(lb, LM_SELECTITEM, MPFROMSHORT(3), MPFROMLONG(FALSE));
    EXPECT_EQ(SelectionWalk(lb), (std::vector<LONG>{1, 4}));
    // Deleting a selected item takes its selection along; the others keep theirs.
    Send(lb, LM_DELETEITEM, MPFROMSHORT(1));
    // Item 4 stays selected but has moved up to index 3, since an item before it was deleted.
    EXPECT_EQ(SelectionWalk(lb), (std::vector<LONG>{3}));
    Send(lb, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
    EXPECT_EQ(SelectionWalk(lb), std::vector<LONG>{});
    OnUi([&] { WinDestroyWindow(lb); });
  }
}

TEST_F(ListMessages, InsertMultItemsInsertsAllOfThem) {
  HWND lb = MakeList(0, {"first", "last"});
  const char* texts[] = {"two", "three"};
  // Insert two texts from index 1 on: they take indexes 1 and 2 in array order and push "last" to
  // 3. The answer is the number inserted.
  LBOXINFO info{1, 2, 0, 0};
  EXPECT_EQ(SendLong(lb, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(texts)), 2);
  EXPECT_EQ(Texts(lb), (std::vector<std::string>{"first", "two", "three", "last"}));
  LBOXINFO sorted{LIT_SORTASCENDING, 2, 0, 0};
  const char* more[] = {"zulu", "alpha"};
  EXPECT_EQ(SendLong(lb, LM_INSERTMULTITEMS, MPFROMP(&sorted), MPFROMP(more)), 2);
  // Only the front is checked. The list was not sorted before, so its full order says little, but
  // "alpha" comes before every other text and must land first.
  EXPECT_EQ(Texts(lb).front(), "alpha");
  // Without the describing record nothing is inserted, and the answer is 0.
  EXPECT_EQ(SendLong(lb, LM_INSERTMULTITEMS, MPFROMP(nullptr), MPFROMP(more)), 0);
}

}  // namespace
}  // namespace pm::test
