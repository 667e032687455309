// Windows of every predefined class: each can be created, reports its class name, keeps the style
// it was given; the rarer classes keep their text too, paint an outline with their label and
// text, take the focus when clicked and answer WM_QUERYDLGCODE as their kind of control.
#include <cstring>

#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

// The WC_ values are ordinals in pointer form, not readable strings, so name holds the "#" and
// decimal number under which WinQueryClassName reports the class.
struct ClassCase {
  PSZ cls;
  const char* name;
  ULONG style;  // class-specific bits the window keeps (0: not checked)
};

// The style bits here must lie in the low 16 bits, since the test compares only those and
// WS_VISIBLE.
const ClassCase kAllClasses[] = {
    {WC_FRAME, "#1", 0},
    {WC_COMBOBOX, "#2", CBS_DROPDOWN},
    {WC_BUTTON, "#3", 0},
    {WC_MENU, "#4", 0},
    {WC_STATIC, "#5", 0},
    {WC_ENTRYFIELD, "#6", 0},
    {WC_LISTBOX, "#7", LS_MULTIPLESEL | LS_NOADJUSTPOS},
    {WC_SCROLLBAR, "#8", 0},
    {WC_TITLEBAR, "#9", 0},
    {WC_MLE, "#10", MLS_BORDER | MLS_WORDWRAP},
    {WC_APPSTAT, "#16", 0x0003},
    {WC_KBDSTAT, "#17", 0x0005},
    {WC_PECIC, "#18", 0x0001},
    {WC_DBE_KKPOPUP, "#19", 0x0002},
    {WC_SPINBUTTON, "#32", SPBS_NUMERICONLY | SPBS_MASTER},
    {WC_CONTAINER, "#37", CCS_EXTENDSEL | CCS_AUTOPOSITION},
    {WC_SLIDER, "#38", SLS_VERTICAL | SLS_BUTTONSLEFT},
    {WC_VALUESET, "#39", VS_RGB | VS_BORDER},
    {WC_NOTEBOOK, "#40", BKS_SPIRALBIND | BKS_MAJORTABTOP},
};

const ClassCase kRareClasses[] = {
    {WC_APPSTAT, "#16", 0x0003},
    {WC_KBDSTAT, "#17", 0x0005},
    {WC_PECIC, "#18", 0x0001},
    {WC_DBE_KKPOPUP, "#19", 0x0002},
    {WC_SPINBUTTON, "#32", SPBS_NUMERICONLY},
    {WC_CONTAINER, "#37", CCS_EXTENDSEL},
    {WC_SLIDER, "#38", SLS_VERTICAL},
    {WC_VALUESET, "#39", VS_RGB},
    {WC_NOTEBOOK, "#40", BKS_SPIRALBIND},
};

TEST_F(OwnedControlTest, AWindowOfEveryPredefinedClassReportsItsClassName) {
  for (const ClassCase& c : kAllClasses) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Create(c.cls, WS_VISIBLE | c.style, 10, 10, 200, 80, "text");
    ASSERT_NE(hwnd, NULLHANDLE);
    char name[16] = {};
    // The returned length leaves out the terminating null: 2 for "#1", 3 for "#10".
    EXPECT_EQ(WinQueryClassName(hwnd, sizeof name, name), LONG(std::strlen(c.name)));
    EXPECT_STREQ(name, c.name);
    if (c.style) {
      // The mask drops the other WS_ bits in the high word, so window styles added on creation do
      // not disturb the comparison.
      EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE) & (0xFFFF | WS_VISIBLE), c.style | WS_VISIBLE);
    }
    CLASSINFO info{};
    EXPECT_TRUE(WinQueryClassInfo(0, c.cls, &info));
    EXPECT_GE(info.cbWindowData, sizeof(PVOID)) << "QWL_USER is the application's";
    // Each window goes before the next one is created at the same position.
    OnUi([&] { WinDestroyWindow(hwnd); });
  }
}

TEST_F(OwnedControlTest, TheRarerClassesKeepTheirTextAndPaintItWithTheirLabel) {
  uint32_t back = SysRgb(SYSCLR_DIALOGBACKGROUND);
  for (const ClassCase& c : kRareClasses) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Create(c.cls, WS_VISIBLE | c.style, 10, 10, 300, 40, "");
    char text[32] = {};
    EXPECT_EQ(WinQueryWindowText(hwnd, sizeof text, text), 0);
    // The outline on every side, the label inside; nothing of the label on the right half.
    EXPECT_EQ(Pel(hwnd, 0, 20), SysRgb(SYSCLR_WINDOWFRAME));
    // The window is 300 by 40, so x 299 is its last column; y counts from the bottom, so y 0 is
    // its lowest row.
    EXPECT_EQ(Pel(hwnd, 299, 20), SysRgb(SYSCLR_WINDOWFRAME));
    EXPECT_EQ(Pel(hwnd, 150, 0), SysRgb(SYSCLR_WINDOWFRAME));
    // True if a pel in columns from to to - 1 differs from the dialog background. Rows 8 to 31 and
    // the column ranges passed in keep clear of the outline, which would count as ink.
    auto inkIn = [&](LONG from, LONG to) {
      for (LONG x = from; x < to; ++x)
        for (LONG y = 8; y < 32; ++y)
          if (Pel(hwnd, x, y) != back) return true;
      return false;
    };
    EXPECT_TRUE(inkIn(3, 60)) << "the label";
    EXPECT_FALSE(inkIn(200, 297));
    OnUi([&] { EXPECT_TRUE(WinSetWindowText(hwnd, "with a text long enough to reach far")); });
    // The repaint has to be finished before pels are read again.
    Settle();
    // The text has 36 characters; the 32-byte buffer takes 31 and the terminating null, which cuts
    // "reach" to "reac".
    EXPECT_EQ(WinQueryWindowText(hwnd, sizeof text, text), 31);
    EXPECT_EQ(std::string(text), "with a text long enough to reac");
    EXPECT_TRUE(inkIn(200, 297)) << "the text follows the label";
    OnUi([&] { WinDestroyWindow(hwnd); });
  }
}

TEST_F(OwnedControlTest, TheRarerClassesTakeTheFocusAndAnswerTheDialogManager) {
  struct Case {
    PSZ cls;
    LONG code;
  } cases[] = {
      {WC_APPSTAT, DLGC_STATIC},
      {WC_KBDSTAT, DLGC_STATIC},
      {WC_PECIC, DLGC_STATIC},
      {WC_DBE_KKPOPUP, DLGC_STATIC},
      {WC_SPINBUTTON, DLGC_ENTRYFIELD},
      {WC_CONTAINER, 0},
      {WC_SLIDER, 0},
      {WC_VALUESET, 0},
      {WC_NOTEBOOK, 0},
      {WC_MLE, DLGC_MLE},
      {WC_COMBOBOX, DLGC_ENTRYFIELD},
  };
  LONG x = 10;
  for (const Case& c : cases) {
    // The class is traced by its ordinal, because streaming the PSZ would read it as a string.
    SCOPED_TRACE(ULONG_PTR(c.cls) & 0xFFFF);
    HWND hwnd = Create(c.cls, WS_VISIBLE | WS_TABSTOP, x, 10, 40, 40, "");
    EXPECT_EQ(SendLong(hwnd, WM_QUERYDLGCODE), c.code);
    // The point is 5 pels below the top edge, where a combination box has its entry field.
    Click(hwnd, 20, 35);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // A control may pass the focus on to a child, as the combination box does to its entry field.
    EXPECT_TRUE(focus == hwnd || WinIsChild(focus, hwnd)) << "the focus is in the control";
    // The windows stay until the test ends, so each is placed 50 further right, from 10 up to 510,
    // and none covers another.
    x += 50;
  }
}

}  // namespace
}  // namespace pm::test
