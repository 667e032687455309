// WinWindowFind and FindWindow over the windows of three programs: each test, a window each
// test names, in the order the search meets them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vimb/vimb.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "inspect_fixture.h"
#include "support/wait.h"

namespace vimb::test {
namespace {

// Windows of a find_tree child, by their index in its report.
enum TreeWindow : ULONG { kFrame, kClient, kItem1, kLeaf, kItem2, kItem3, kItem4, kItem5 };

struct Criteria {
  Criteria(ULONG f = 0, std::string c = "", std::string t = "", USHORT max = FIND_MAX_RESULTS,
           USHORT i = 0, USHORT p = 0, USHORT g = 0)
      : flags(f), className(c), text(t), maxCount(max), id(i), parentId(p), grandparentId(g) {}
  ULONG flags;
  std::string className;
  std::string text;
  USHORT maxCount;
  USHORT id, parentId, grandparentId;
  LONG x = 0, y = 0;
};

std::vector<HWND> Find(HWND start, const Criteria& k) {
  FindCriteria c{};
  std::strncpy(c.className, k.className.c_str(), sizeof c.className - 1);
  std::strncpy(c.text, k.text.c_str(), sizeof c.text - 1);
  c.maxCount = k.maxCount;
  c.id = k.id;
  c.parentId = k.parentId;
  c.grandparentId = k.grandparentId;
  c.x = k.x;
  c.y = k.y;
  c.flags = k.flags;
  FindResult r;
  std::memset(&r, 0xEE, sizeof r);
  USHORT n = WinWindowFind(&r, start, &c);
  EXPECT_EQ(n, r.count);
  for (USHORT i = r.count; i < FIND_MAX_RESULTS; ++i) EXPECT_EQ(r.hwnd[i], NULLHANDLE) << i;
  return std::vector<HWND>(r.hwnd, r.hwnd + r.count);
}

class WindowFindTest : public InspectTest {
 protected:
  void SetUp() override {
    InspectTest::SetUp();
    hab = WinInitialize(0);
    ASSERT_TRUE(WinCreateMsgQueue(hab, 0));
    for (int n = 1; n <= 3; ++n) {
      trees.push_back(StartChild({"find_tree", "T" + std::to_string(n), std::to_string(n)}, false));
    }
  }

  HWND W(int tree, ULONG window) const { return trees.at(size_t(tree - 1)).Window(window); }

  // Each tree's window of one kind, trees in order.
  std::vector<HWND> Each(ULONG window) const { return {W(1, window), W(2, window), W(3, window)}; }

  HAB hab = 0;
  std::vector<Child> trees;
};

TEST_F(WindowFindTest, ClassAndTitlePrefixFindFramesInAnyCaseInTheOrderOfTheWalk) {
  Criteria frames{WWF_CLASS | WWF_TEXT, "#1", "probe"};
  EXPECT_EQ(Find(HWND_DESKTOP, frames), Each(kFrame));
  frames.maxCount = 1;
  EXPECT_EQ(Find(HWND_DESKTOP, frames), std::vector<HWND>{W(1, kFrame)}) << "stops at the first";
  EXPECT_EQ(Find(HWND_DESKTOP, {WWF_CLASS | WWF_TEXT, "#1", "PROBE FRAME 2"}),
            std::vector<HWND>{W(2, kFrame)});
  EXPECT_TRUE(Find(HWND_DESKTOP, {WWF_CLASS | WWF_TEXT, "#1", "IPMD"}).empty());
  EXPECT_TRUE(Find(HWND_DESKTOP, {WWF_CLASS | WWF_TEXT, "#5", "probe"}).empty());
  // A program's own class, in any case, and the window texts it keeps itself.
  EXPECT_EQ(Find(HWND_DESKTOP, {WWF_CLASS, "findtarget"}),
            (std::vector<HWND>{W(1, kClient), W(1, kLeaf), W(2, kClient), W(2, kLeaf),
                               W(3, kClient), W(3, kLeaf)}));
  EXPECT_EQ(Find(HWND_DESKTOP, {WWF_CLASS | WWF_TEXT, "FindTarget", "LEAF 3"}),
            std::vector<HWND>{W(3, kLeaf)});
  // A prefix longer than the text, and a text longer than the prefix.
  EXPECT_TRUE(Find(HWND_DESKTOP, {WWF_TEXT, "", "leaf 3 and more"}).empty());
  EXPECT_EQ(Find(HWND_DESKTOP, {WWF_TEXT, "", "leaf"}), Each(kLeaf));
}

TEST_F(WindowFindTest, MoreMatchesThanTenGiveTheFirstTenAndAnEmptyPrefixMatchesAll) {
  std::vector<HWND> items = Find(HWND_DESKTOP, {WWF_TEXT, "", "iTEM"});
  EXPECT_EQ(items, (std::vector<HWND>{W(1, kItem1), W(1, kItem2), W(1, kItem3), W(1, kItem4),
                                      W(1, kItem5), W(2, kItem1), W(2, kItem2), W(2, kItem3),
                                      W(2, kItem4), W(2, kItem5)}));
  Criteria ten{WWF_TEXT};
  ten.text = "";
  EXPECT_EQ(Find(HWND_DESKTOP, ten).size(), 10u);
  EXPECT_EQ(Find(HWND_DESKTOP, {WWF_TEXT | WWF_ID, "", "", 10, 400}), Each(kLeaf));
}

TEST_F(WindowFindTest, IdsOfTheWindowItsParentAndItsGrandparent) {
  struct Case {
    const char* what;
    Criteria criteria;
    std::vector<HWND> found;
  } cases[] = {
      {"ID", {WWF_ID, "", "", 10, 200}, Each(kClient)},
      {"ID and parent ID", {WWF_ID | WWF_PARENTID, "", "", 10, 301, 200}, Each(kItem1)},
      {"another parent ID", {WWF_ID | WWF_PARENTID, "", "", 10, 301, 999}, {}},
      {"parent ID alone", {WWF_PARENTID, "", "", 10, 0, 301}, Each(kLeaf)},
      {"grandparent ID", {WWF_GRANDPARENTID, "", "", 10, 0, 0, 200}, Each(kLeaf)},
      {"every test at once",
       {WWF_CLASS | WWF_TEXT | WWF_ID | WWF_PARENTID | WWF_GRANDPARENTID, "#5", "item 2", 10, 303,
        200, 102},
       {W(2, kItem3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(HWND_DESKTOP, c.criteria), c.found) << c.what;
}

TEST_F(WindowFindTest, APointInTheParentsCoordinatesMatchesOnTheBordersToo) {
  // The first item is at (10, 10), 100 x 30, in its client.
  struct Case {
    LONG x, y;
    bool inside;
  } cases[] = {{10, 10, true},   {110, 40, true},  {60, 25, true},
               {111, 40, false}, {110, 41, false}, {9, 10, false}};
  for (const Case& c : cases) {
    Criteria k{WWF_POINT | WWF_ID};
    k.id = 301;
    k.x = c.x;
    k.y = c.y;
    EXPECT_EQ(Find(HWND_DESKTOP, k), c.inside ? Each(kItem1) : std::vector<HWND>{})
        << c.x << "," << c.y;
  }
}

TEST_F(WindowFindTest, TheWalkIsDepthFirstFromTheStartWindowItself) {
  // No tests: every window matches, the start first, each subtree before the next sibling.
  EXPECT_EQ(Find(W(2, kFrame), {}),
            (std::vector<HWND>{W(2, kFrame), W(2, kClient), W(2, kItem1), W(2, kLeaf), W(2, kItem2),
                               W(2, kItem3), W(2, kItem4), W(2, kItem5)}));
  Criteria five;
  five.maxCount = 5;
  EXPECT_EQ(Find(W(3, kClient), five), (std::vector<HWND>{W(3, kClient), W(3, kItem1), W(3, kLeaf),
                                                          W(3, kItem2), W(3, kItem3)}));
  EXPECT_EQ(Find(W(1, kClient), {WWF_ID, "", "", 10, 200}), std::vector<HWND>{W(1, kClient)});
}

TEST_F(WindowFindTest, FindWindowTakesTheFirstOfAClassAndTitle) {
  EXPECT_EQ(FindWindow(HWND_DESKTOP, "#1", "PROBE"), W(1, kFrame));
  EXPECT_EQ(FindWindow(HWND_DESKTOP, "#1", "IPMD"), NULLHANDLE);
  EXPECT_EQ(FindWindow(HWND_DESKTOP, "findtarget", "leaf 3"), W(3, kLeaf));
  EXPECT_EQ(FindWindow(HWND_DESKTOP, nullptr, "item 3.4"), W(3, kItem4));
  EXPECT_EQ(FindWindow(W(2, kClient), "", nullptr), W(2, kClient)) << "everything matches";
  EXPECT_EQ(FindWindow(W(2, kClient), "#5", ""), W(2, kItem1));
}

TEST_F(WindowFindTest, NoStartWindowOrACountOutsideOneToTenIsReportedAndFindsNothing) {
  struct Case {
    HWND start;
    USHORT maxCount;
  } cases[] = {{NULLHANDLE, 1}, {HWND_DESKTOP, 0}, {HWND_DESKTOP, 11}};
  for (const Case& c : cases) {
    FindCriteria criteria{};
    criteria.maxCount = c.maxCount;
    FindResult result;
    std::memset(&result, 0xEE, sizeof result);
    USHORT found = 0xFFFF;
    std::thread caller([&] {
      HAB h = WinInitialize(0);
      HMQ q = WinCreateMsgQueue(h, 0);
      found = WinWindowFind(&result, c.start, &criteria);
      WinDestroyMsgQueue(q);
      WinTerminate(h);
    });
    HWND box = WaitForReportBox(getpid());
    EXPECT_NE(box, NULLHANDLE) << c.maxCount;
    if (box) {
      EXPECT_NE(BoxText(box).find("Error in WinWindowFind()-3."), std::string::npos)
          << BoxText(box);
      ClickBoxButton(box, MBID_NO);
    }
    caller.join();
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(result.hwnd[0], NULLHANDLE) << "the result is cleared";
  }
}

}  // namespace
}  // namespace vimb::test
