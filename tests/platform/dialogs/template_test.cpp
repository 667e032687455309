// Loading dialogs from templates: where the items land for their dialog units, WM_INITDLG, and
// what bad templates and arguments get.
#include <iterator>
#include <vector>

#include "platform/dialogs/dialog_fixture.h"
#include "platform/dialogs/test_templates.h"

namespace pm::test {
namespace {

using TemplateTest = DialogTest;

// A window procedure gets no pointer to the test, so the messages go through this global. It
// points to a vector local to the test and must be null again before that vector goes; null also
// switches the recording off.
std::vector<Seen>* gSeen = nullptr;
bool gChildrenAtInit = false;

MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (gSeen && (msg == WM_INITDLG || msg == WM_SHOW))
    gSeen->push_back({msg, ULONG_PTR(mp1), ULONG_PTR(mp2)});
  // Looks up one item of the template from inside WM_INITDLG, to tell whether the items were
  // created before the message came.
  if (msg == WM_INITDLG) gChildrenAtInit = WinWindowFromID(hwnd, DID_CANCEL) != 0;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The font metrics of "8.Helv" as any window drawing in it sees them.
FONTMETRICS HelvMetrics(HWND dialog) {
  FONTMETRICS fm{};
  HPS hps = WinGetPS(dialog);
  EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  WinReleasePS(hps);
  // The figures expected by the tests hold only if the dialog really draws in this font and has
  // not fallen back to another.
  EXPECT_STREQ(fm.szFamilyname, "Helv");
  return fm;
}

TEST_F(TemplateTest, ItemsLandWhereTheirDialogUnitsSay) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kFormDialog, nullptr);
  ASSERT_TRUE(dlg);
  FONTMETRICS fm = HelvMetrics(dlg);
  // A horizontal dialog unit is a quarter of the average character width, a vertical one an eighth
  // of the line height. Multiplying first keeps the fraction: with a width of 6, 10 units give 60
  // / 4 = 15, while dividing first would give 10.
  auto px = [&](LONG du) { return du * fm.lAveCharWidth / 4; };
  auto py = [&](LONG du) { return du * fm.lMaxBaselineExt / 8; };

  // The template gives the area inside the frame; the frame grows around it.
  RECTL frame = PlaceOf(dlg);
  RECTL client = frame;
  // TRUE turns the frame's rectangle into that of its client area, in place, so the copy starts
  // out as the frame.
  ASSERT_TRUE(WinCalcFrameRect(dlg, &client, TRUE));
  EXPECT_EQ(client.xLeft, px(10));
  EXPECT_EQ(client.yBottom, py(10));
  EXPECT_EQ(client.xRight - client.xLeft, px(200));
  EXPECT_EQ(client.yTop - client.yBottom, py(140));
  EXPECT_GT(frame.yTop, client.yTop) << "room for the title bar";

  const EMUDLGTEMPLATE& t = kFormTemplate;
  // Starts at 1 because item 0 is the frame itself, checked above.
  for (ULONG i = 1; i < t.cItems; ++i) {
    const EMUDLGITEM& item = t.aItems[i];
    // The id 0xffff is no use for finding a particular window; these items are covered by the
    // order check below.
    if (item.id == 0xffff) continue;
    HWND hwnd = WinWindowFromID(dlg, item.id);
    ASSERT_TRUE(hwnd) << "item " << item.id;
    RECTL at = PlaceOf(hwnd);
    // The items are children of the frame, so their places count from the frame's corner. The
    // template counts from the client area, hence the client's offset inside the frame is added.
    LONG x = client.xLeft - frame.xLeft + px(item.x),
         y = client.yBottom - frame.yBottom + py(item.y);
    EXPECT_EQ(at.xLeft, x) << "item " << item.id;
    EXPECT_EQ(at.yBottom, y) << "item " << item.id;
    EXPECT_EQ(at.xRight - at.xLeft, px(item.cx)) << "item " << item.id;
    EXPECT_EQ(at.yTop - at.yBottom, py(item.cy)) << "item " << item.id;
    EXPECT_EQ(WinQueryWindow(hwnd, QW_OWNER), dlg) << "item " << item.id;
  }

  // The items are the frame's children in template order, after its frame controls.
  std::vector<USHORT> order;
  for (HWND h = WinQueryWindow(dlg, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    USHORT id = WinQueryWindowUShort(h, QWS_ID);
    // The frame's own controls have the ids from FID_SYSMENU to FID_CLIENT and do not come from
    // the items, so they are left out.
    if (id < FID_SYSMENU || id > FID_CLIENT) order.push_back(id);
  }
  std::vector<USHORT> expected;
  for (ULONG i = 1; i < t.cItems; ++i) expected.push_back(USHORT(t.aItems[i].id));
  EXPECT_EQ(order, expected);

  EXPECT_TRUE(WinQueryWindowUShort(dlg, QWS_FLAGS) & FF_DIALOGBOX);
  // A dialog loaded hidden stays hidden until its modal loop shows it.
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  EXPECT_TRUE(WinDestroyWindow(dlg));
}

TEST_F(TemplateTest, WinMapDlgPointsUsesTheDialogFont) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, kFormDialog, nullptr);
  ASSERT_TRUE(dlg);
  FONTMETRICS fm = HelvMetrics(dlg);
  // 40 and -8 are multiples of 4 and 16 is one of 8, so these divide without a remainder in any
  // font. The negative value shows that the sign is kept.
  POINTL points[2] = {{40, 16}, {-8, 3}};
  ASSERT_TRUE(WinMapDlgPoints(dlg, points, 2, TRUE));
  EXPECT_EQ(points[0].x, 40 * fm.lAveCharWidth / 4);
  EXPECT_EQ(points[0].y, 16 * fm.lMaxBaselineExt / 8);
  EXPECT_EQ(points[1].x, -8 * fm.lAveCharWidth / 4);
  // The way back from pixels to units: 4 widths * 4 / width = 16, and 8 heights * 8 / height = 64,
  // whatever the font's size.
  POINTL back{4 * fm.lAveCharWidth, 8 * fm.lMaxBaselineExt};
  ASSERT_TRUE(WinMapDlgPoints(dlg, &back, 1, FALSE));
  EXPECT_EQ(back.x, 16);
  EXPECT_EQ(back.y, 64);
  EXPECT_FALSE(WinMapDlgPoints(dlg, nullptr, 1, TRUE));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);
  WinDestroyWindow(dlg);
}

TEST_F(TemplateTest, InitDlgComesOnceWithTheCreationParameterBeforeTheDialogShows) {
  std::vector<Seen> seen;
  gSeen = &seen;
  int parameter = 42;
  // Visible in its template: the dialog shows at once, after WM_INITDLG.
  std::vector<EMUDLGITEM> items(kFormTemplate.aItems, kFormTemplate.aItems + kFormTemplate.cItems);
  // Changed in a copy of the items, since other tests load the shared template and expect it
  // hidden.
  items[0].flStyle |= WS_VISIBLE;
  EMUDLGTEMPLATE visible{kFormDialog, ULONG(items.size()), items.data()};
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, &visible, &parameter);
  // Recording stops as soon as the dialog exists, so that messages from the checks and from
  // destroying it do not count.
  gSeen = nullptr;
  ASSERT_TRUE(dlg);
  HWND firstTab = WinWindowFromID(dlg, kCheck);
  // WM_INITDLG carries the window that is to get the focus in mp1 and the creation parameter,
  // passed through as it is, in mp2. The comparison of the whole list also proves the order and
  // that neither message came twice.
  std::vector<Seen> expected = {{WM_INITDLG, ULONG_PTR(firstTab), ULONG_PTR(&parameter)},
                                {WM_SHOW, TRUE, 0}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(gChildrenAtInit) << "the items exist when WM_INITDLG comes";
  // Not answering TRUE to WM_INITDLG leaves the focus to the first tab item.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), firstTab);
  WinDestroyWindow(dlg);
}

TEST_F(TemplateTest, MissingAndMalformedTemplatesAreRefused) {
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 9999, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_RESOURCE_NOT_FOUND);
  // WinDlgBox has no window handle to return, so the same missing template shows as DID_ERROR.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 9999, nullptr), ULONG(DID_ERROR));

  EXPECT_EQ(WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, nullptr, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);

  // This frame announces one child and the button below is that child: together they are well
  // formed. The cases each spoil one thing, so the error can only come from that.
  EMUDLGITEM frame{WC_FRAME, "Bad", 0, 0, 0, 50, 50, 1, 1, 0, nullptr, nullptr};
  EMUDLGITEM child{WC_BUTTON, "x", WS_VISIBLE, 0, 0, 10, 10, 2, 0, 0, nullptr, nullptr};
  EMUDLGITEM noClass = child;
  noClass.pszClass = nullptr;
  EMUDLGITEM twoChildren = frame;
  twoChildren.cChildren = 2;
  EMUDLGITEM noChildren = frame;
  noChildren.cChildren = 0;
  struct Case {
    const char* what;
    std::vector<EMUDLGITEM> items;
  } cases[] = {
      {"no items", {}},
      {"a child announced but missing", {twoChildren, child}},
      {"an item nobody announced", {noChildren, child}},
      {"an item without a class", {frame, noClass}},
  };
  for (const Case& c : cases) {
    // An empty list is passed as a null pointer with a count of 0.
    EMUDLGTEMPLATE t{1, ULONG(c.items.size()), c.items.empty() ? nullptr : c.items.data()};
    EXPECT_EQ(WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &t, nullptr), HWND(0)) << c.what;
    EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_RESOURCE_FORMAT) << c.what;
  }
}

// The template is well formed, but its last item names an unknown class. The frame and the first
// button come before it, and nothing of them may remain.
TEST_F(TemplateTest, AnItemThatCannotBeMadeTakesTheDialogWithIt) {
  EMUDLGITEM items[] = {
      {WC_FRAME, "Doomed", 0, 0, 0, 50, 50, 7, 2, FCF_TITLEBAR, nullptr, nullptr},
      {WC_BUTTON, "x", WS_VISIBLE, 0, 0, 10, 10, 2, 0, 0, nullptr, nullptr},
      {"NoSuchClass", "y", WS_VISIBLE, 0, 0, 10, 10, 3, 0, 0, nullptr, nullptr},
  };
  EMUDLGTEMPLATE t{7, 3, items};
  EXPECT_EQ(WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &t, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_PARAMETERS);
  EXPECT_EQ(FindTopLevel("Doomed"), HWND(0));

  // The template is still the one that fails, yet the error is now about the parent: the handle is
  // checked before any item is made.
  EXPECT_EQ(WinCreateDlg(HWND(0x12345678), HWND_DESKTOP, nullptr, &t, nullptr), HWND(0));
  EXPECT_EQ(LastErrorOf(hab_), PMERR_INVALID_HWND);
}

TEST_F(TemplateTest, NestedItemsArePlacedInTheirParentItem) {
  // A count covers direct children only, and an item's children follow it at once. The frame
  // announces 1, the group box, which in turn announces 1, the button.
  EMUDLGITEM items[] = {
      {WC_FRAME, "Nest", 0, 0, 0, 120, 80, 8, 1, 0, "8.Helv", nullptr},
      {WC_STATIC, "", WS_VISIBLE | SS_GROUPBOX, 10, 10, 100, 60, 20, 1, 0, nullptr, nullptr},
      {WC_BUTTON, "In", WS_VISIBLE | WS_TABSTOP, 8, 4, 40, 14, 21, 0, 0, nullptr, nullptr},
  };
  EMUDLGTEMPLATE t{8, 3, items};
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &t, nullptr);
  ASSERT_TRUE(dlg);
  FONTMETRICS fm = HelvMetrics(dlg);
  HWND box = WinWindowFromID(dlg, 20);
  // Looked up under the group box and not under the dialog, which proves whose child the button
  // is.
  HWND inner = WinWindowFromID(box, 21);
  ASSERT_TRUE(inner);
  EXPECT_EQ(WinQueryWindow(inner, QW_OWNER), dlg) << "every item belongs to the dialog";
  RECTL at = PlaceOf(inner);
  // Counted from the corner of the group box: 8 units, not the 10 + 8 = 18 it would be from the
  // dialog.
  EXPECT_EQ(at.xLeft, 8 * fm.lAveCharWidth / 4);
  EXPECT_EQ(at.yBottom, 4 * fm.lMaxBaselineExt / 8);
  WinDestroyWindow(dlg);
}

}  // namespace
}  // namespace pm::test
