// The window tree: relatives, parents and owners, enumeration front to back, windows by identity
// and by point, and mapping coordinates between windows.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <vector>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using Tree = WinTest;

// Lists the direct children in the order the enumeration gives them. It uses EXPECT because
// gtest's ASSERT macros cannot stand in a function that returns a value.
std::vector<HWND> Enumerate(HWND parent) {
  std::vector<HWND> found;
  HENUM henum = WinBeginEnumWindows(parent);
  EXPECT_NE(henum, NULLHANDLE);
  while (HWND h = WinGetNextWindow(henum)) found.push_back(h);
  EXPECT_TRUE(WinEndEnumWindows(henum));
  return found;
}

TEST_F(Tree, RelativesFollowTheZOrderAndTheOwner) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 200, 200);
  HWND back = Make(parent, 0, 0, 10, 10);
  HWND middle = Make(parent, 0, 0, 10, 10);
  HWND front = Make(parent, 0, 0, 10, 10);  // each new one goes to the top
  WindowSpec ownedSpec;
  ownedSpec.parent = front;
  ownedSpec.owner = parent;  // owner outside the window's siblings
  HWND owned = Make(ownedSpec);
  // Queries return the desktop's real handle and not the constant HWND_DESKTOP, so the expected
  // value has to be that handle.
  HWND desktop = WinQueryDesktopWindow(hab_, 0);
  // The table includes a QW_FRAMEOWNER query without a result: owned is a child of front, but its
  // owner, parent, lies above front. Going up from that owner never meets a sibling of owned, so
  // the answer is NULLHANDLE.
  struct Case {
    HWND hwnd;
    LONG cmd;
    HWND expected;
  } cases[] = {
      {parent, QW_TOP, front},
      {parent, QW_BOTTOM, back},
      {front, QW_NEXT, middle},
      {middle, QW_NEXT, back},
      {back, QW_NEXT, NULLHANDLE},
      {back, QW_PREV, middle},
      {front, QW_PREV, NULLHANDLE},
      {middle, QW_PARENT, parent},
      {parent, QW_PARENT, desktop},
      {owned, QW_OWNER, parent},
      {front, QW_OWNER, NULLHANDLE},
      {owned, QW_FRAMEOWNER, NULLHANDLE},
      {HWND_DESKTOP, QW_PARENT, NULLHANDLE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinQueryWindow(c.hwnd, c.cmd), c.expected) << "window " << c.hwnd << " cmd " << c.cmd;
  // The frame owner is the owner raised to the window's own level.
  WindowSpec siblingOwned;
  siblingOwned.parent = parent;
  siblingOwned.owner = owned;  // a grandchild of parent, under `front`
  HWND w = Make(siblingOwned);
  // The search goes up from the owner: owned is not a child of parent, but its own parent, front,
  // is. That makes front the ancestor on w's level.
  EXPECT_EQ(WinQueryWindow(w, QW_FRAMEOWNER), front);
  EXPECT_EQ(WinQueryWindow(parent, 99), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
}

TEST_F(Tree, EnumerationListsChildrenFrontToBackAndSkipsDestroyedOnes) {
  HWND a = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND b = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND c = Make(HWND_DESKTOP, 0, 0, 10, 10);
  // New windows go on top, so the last one created is listed first.
  EXPECT_EQ(Enumerate(HWND_DESKTOP), (std::vector<HWND>{c, b, a}));
  HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
  EXPECT_EQ(WinGetNextWindow(henum), c);
  // Destroyed between two steps of the enumeration, b would have been the next window; the
  // enumeration has to go straight on to a.
  ASSERT_TRUE(WinDestroyWindow(b));
  EXPECT_EQ(WinGetNextWindow(henum), a);
  EXPECT_EQ(WinGetNextWindow(henum), NULLHANDLE);
  EXPECT_TRUE(WinEndEnumWindows(henum));
  // NULLHANDLE also marks the normal end of an enumeration, so only the error code shows that the
  // handle is no longer valid.
  EXPECT_EQ(WinGetNextWindow(henum), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_INVALID_HENUM);
  EXPECT_FALSE(WinEndEnumWindows(henum));
  EXPECT_EQ(LastError(), PMERR_INVALID_HENUM);
  EXPECT_TRUE(Enumerate(a).empty());
}

TEST_F(Tree, SetParentMovesTheWindowToTheTopOfItsNewSiblings) {
  HWND p1 = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND p2 = Make(HWND_DESKTOP, 0, 0, 100, 100);
  // Already a child of p2 before w arrives, so the listing can show that w is placed above it.
  HWND old = Make(p2, 0, 0, 10, 10);
  HWND w = Make(p1, 5, 6, 10, 10);
  HWND grandchild = Make(w, 0, 0, 5, 5);
  ASSERT_TRUE(WinSetParent(w, p2, FALSE));
  EXPECT_EQ(WinQueryWindow(w, QW_PARENT), p2);
  EXPECT_EQ(Enumerate(p2), (std::vector<HWND>{w, old}));
  EXPECT_TRUE(Enumerate(p1).empty());
  // The move takes the whole subtree along: grandchild was not moved itself but now counts as a
  // descendant of p2.
  EXPECT_TRUE(WinIsChild(grandchild, p2));
  EXPECT_FALSE(WinIsChild(grandchild, p1));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(w, &swp));
  EXPECT_EQ(swp.x, 5) << "the position stays relative to the parent";
  // p2 is now an ancestor of grandchild, by way of w, so this move would close a loop in the tree.
  EXPECT_FALSE(WinSetParent(p2, grandchild, FALSE)) << "a window cannot go below itself";
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinSetParent(w, w, FALSE));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  ASSERT_TRUE(WinSetParent(w, HWND_OBJECT, FALSE));
  EXPECT_EQ(WinQueryWindow(w, QW_PARENT), WinQueryObjectWindow(HWND_DESKTOP));
  // w was created with WS_VISIBLE, so it is the new parent that makes it count as not visible.
  EXPECT_FALSE(WinIsWindowVisible(w)) << "object windows are never visible";
}

TEST_F(Tree, SetOwnerChangesTheOwnerButRefusesACycle) {
  HWND a = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND b = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND c = Make(HWND_DESKTOP, 0, 0, 10, 10);
  ASSERT_TRUE(WinSetOwner(b, a));
  ASSERT_TRUE(WinSetOwner(c, b));
  EXPECT_EQ(WinQueryWindow(c, QW_OWNER), b);
  // c is owned by b and b by a, so making c the owner of a would close the circle.
  EXPECT_FALSE(WinSetOwner(a, c));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinSetOwner(a, a));
  // Neither refused call left a trace: a still has no owner.
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER), NULLHANDLE);
  ASSERT_TRUE(WinSetOwner(c, NULLHANDLE));
  EXPECT_EQ(WinQueryWindow(c, QW_OWNER), NULLHANDLE);
}

TEST_F(Tree, WindowFromIdLooksAtDirectChildrenOnly) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
  WindowSpec spec;
  spec.parent = parent;
  spec.id = 10;
  HWND ten = Make(spec);
  // The specification is used again, which makes the second window a child of ten and thus a
  // grandchild of parent.
  spec.parent = ten;
  spec.id = 20;
  Make(spec);
  EXPECT_EQ(WinWindowFromID(parent, 10), ten);
  EXPECT_EQ(WinWindowFromID(parent, 20), NULLHANDLE);
  // NULLHANDLE is also the answer when no child matches, so the error code tells a bad parent
  // handle apart.
  EXPECT_EQ(WinWindowFromID(0x80001234, 10), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

// Two overlapping top-level windows with children, as a user sees them:
//   back  (0,0)-(200,200) with child backChild (10,10)-(60,60)
//   front (100,100)-(300,300), in front, with child frontChild at (20,20)-(70,70) of it and a
//   hidden child over all of it.
TEST_F(Tree, WindowFromPointFindsTheTopLevelOrTheDeepestVisibleChild) {
  HWND back = Make(HWND_DESKTOP, 0, 0, 200, 200);
  HWND backChild = Make(back, 10, 10, 50, 50);
  // Its position is relative to backChild, so on the desktop it covers (10,10) to (30,30).
  HWND backGrandchild = Make(backChild, 0, 0, 20, 20);
  HWND front = Make(HWND_DESKTOP, 100, 100, 200, 200);
  HWND frontChild = Make(front, 20, 20, 50, 50);
  // As the newest child it lies above frontChild and covers front completely; if hidden windows
  // counted, it would be hit in place of both.
  Make(front, 0, 0, 200, 200, 0);  // hidden: never hit
  HWND desktop = WinQueryDesktopWindow(hab_, 0);
  struct Case {
    // Points are given in desktop coordinates. For (150,150), taking off front's origin leaves
    // (50,50), which lies in frontChild; (110,110) leaves (10,10), which lies beside it.
    LONG x, y;
    HWND frame, child;
  } cases[] = {
      {5, 5, back, back},              // only the back window
      {15, 15, back, backGrandchild},  // down to the grandchild
      {50, 50, back, backChild},       // the child, beside the grandchild
      {110, 110, front, front},        // the overlap belongs to the window in front
      {150, 150, front, frontChild},   // the front window's child, over the back window
      {250, 50, desktop, desktop},     // nothing but the desktop
  };
  for (const Case& c : cases) {
    POINTL p{c.x, c.y};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, FALSE), c.frame) << c.x << "," << c.y;
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, TRUE), c.child) << c.x << "," << c.y;
  }
  // FALSE stops at the direct children of the window given. The same point lies in backGrandchild
  // as well, but backChild is returned.
  POINTL inBack{15, 15};
  EXPECT_EQ(WinWindowFromPoint(back, &inBack, FALSE), backChild) << "relative to the window";
  POINTL outside{500, 500};
  EXPECT_EQ(WinWindowFromPoint(back, &outside, TRUE), NULLHANDLE);
  ASSERT_TRUE(WinShowWindow(front, FALSE));
  // This point hit front while it was shown; with front hidden, it falls through to back.
  POINTL p{150, 150};
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, FALSE), back) << "hidden windows are passed by";
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, nullptr, FALSE), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
}

TEST_F(Tree, MapWindowPointsTranslatesBetweenAnyTwoWindows) {
  HWND a = Make(HWND_DESKTOP, 100, 50, 200, 200);
  HWND a1 = Make(a, 10, 20, 50, 50);
  HWND b = Make(HWND_DESKTOP, 300, 300, 10, 10);
  POINTL pts[2] = {{0, 0}, {5, 6}};
  // The origin of a1 lies at (100 + 10, 50 + 20) = (110,70) on the desktop, which is added to both
  // points: (5,6) becomes (115,76).
  ASSERT_TRUE(WinMapWindowPoints(a1, HWND_DESKTOP, pts, 2));
  EXPECT_EQ(pts[0].x, 110);
  EXPECT_EQ(pts[0].y, 70);
  EXPECT_EQ(pts[1].x, 115);
  EXPECT_EQ(pts[1].y, 76);
  // The points are changed in place, so this starts from (110,70). Subtracting b's origin
  // (300,300) gives (-190,-230), as a point outside the target window may have negative
  // coordinates.
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, b, pts, 1));
  EXPECT_EQ(pts[0].x, -190);
  EXPECT_EQ(pts[0].y, -230);
  // Neither window contains the other, so the way leads over the desktop: -190 + 300 - 110 and
  // -230 + 300 - 70 bring back (0,0).
  ASSERT_TRUE(WinMapWindowPoints(b, a1, pts, 1));
  EXPECT_EQ(pts[0].x, 0);
  EXPECT_EQ(pts[0].y, 0);
  EXPECT_FALSE(WinMapWindowPoints(a, b, nullptr, 1));
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
}

}  // namespace
}  // namespace pm::test
