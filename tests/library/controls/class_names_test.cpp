// ClassNameQueryIndex and StrFromWC: every class of the index, the names beside them, and the
// class names of the predefined class constants.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct ClassCase {
  PCSZ className;
  USHORT index;
};

// Both index tests read this table: the second takes its list of class numbers from the rows with
// "#" and an index, so a new row of that kind also changes the count of 19 it expects.
const ClassCase kClassCases[] = {
    {"#16", CLASSINDEX_APPSTAT},
    {"#3", CLASSINDEX_BUTTON},
    {"#2", CLASSINDEX_COMBOBOX},
    {"#37", CLASSINDEX_CONTAINER},
    {"#19", CLASSINDEX_DBE_KKPOPUP},
    {"#6", CLASSINDEX_ENTRYFIELD},
    {"#1", CLASSINDEX_FRAME},
    {"#17", CLASSINDEX_KBDSTAT},
    {"#7", CLASSINDEX_LISTBOX},
    {"#4", CLASSINDEX_MENU},
    {"#10", CLASSINDEX_MLE},
    {"#40", CLASSINDEX_NOTEBOOK},
    {"#18", CLASSINDEX_PECIC},
    {"#8", CLASSINDEX_SCROLLBAR},
    {"#38", CLASSINDEX_SLIDER},
    {"#32", CLASSINDEX_SPINBUTTON},
    {"#5", CLASSINDEX_STATIC},
    {"#9", CLASSINDEX_TITLEBAR},
    {"TSListbox", CLASSINDEX_TSLISTBOX},
    {"#39", CLASSINDEX_VALUESET},
    // Any case of the tab-stop list box's name.
    {"tslistbox", CLASSINDEX_TSLISTBOX},
    {"TSLISTBOX", CLASSINDEX_TSLISTBOX},
    {"tSlIsTbOx", CLASSINDEX_TSLISTBOX},
    // Neighbours that must not match: number strings compare as text.
    {"#01", 0},
    {"#001", 0},
    {"#41", 0},
    {"#65", 0},
    {"#0", 0},
    {"#", 0},
    {"1", 0},
    {"#1 ", 0},
    {" #1", 0},
    {"#+1", 0},
    {"TSStatic", 0},
    {"TSList", 0},
    {"TSListbox2", 0},
    {"TSListbo", 0},
    {"", 0},
    {"MyClass", 0},
    {nullptr, 0},
};

TEST(ClassNameQueryIndex, MapsEachClassNameToItsIndex) {
  for (const ClassCase& c : kClassCases) {
    EXPECT_EQ(ClassNameQueryIndex(c.className), c.index)
        << "class name \"" << (c.className ? c.className : "(null)") << "\"";
  }
}

TEST(ClassNameQueryIndex, OnlyTheListedClassNumbersHaveAnIndex) {
  std::map<int, USHORT> listed;
  for (const ClassCase& c : kClassCases) {
    // Testing the index first keeps the null name, whose index is 0, from being read. It also
    // drops "#01", which atoi would turn into 1 like "#1".
    if (c.index != 0 && c.className[0] == '#') listed[std::atoi(c.className + 1)] = c.index;
  }
  ASSERT_EQ(listed.size(), 19u);
  // The range spans both readings of a 16-bit number, signed from -32768 and unsigned up to 65535;
  // std::to_string writes no leading zeros, so each number is tried in its plain form.
  for (int number = -32768; number <= 65535; ++number) {
    std::string name = "#" + std::to_string(number);
    auto it = listed.find(number);
    USHORT index = ClassNameQueryIndex(name.c_str());
    ASSERT_EQ(index, it == listed.end() ? 0 : it->second) << name;
    // Index 3 and 21 have names but no class produces them.
    ASSERT_NE(index, CLASSINDEX_CACHELISTBOX);
    ASSERT_NE(index, CLASSINDEX_TSSTATIC);
  }
}

struct ConstantCase {
  // A small number in the form of a pointer, not the address of a text; it must not be read as a
  // string, so messages print className instead.
  PCSZ constant;
  PCSZ className;
  USHORT index;
};

// For 0xFFFF8000 the low word 0x8000 is read as signed, -32768, and the text "#-32768" takes 7
// characters and the zero, the full size of the buffer.
const ConstantCase kConstantCases[] = {
    {WC_FRAME, "#1", CLASSINDEX_FRAME},
    {WC_COMBOBOX, "#2", CLASSINDEX_COMBOBOX},
    {WC_BUTTON, "#3", CLASSINDEX_BUTTON},
    {WC_MENU, "#4", CLASSINDEX_MENU},
    {WC_STATIC, "#5", CLASSINDEX_STATIC},
    {WC_ENTRYFIELD, "#6", CLASSINDEX_ENTRYFIELD},
    {WC_LISTBOX, "#7", CLASSINDEX_LISTBOX},
    {WC_SCROLLBAR, "#8", CLASSINDEX_SCROLLBAR},
    {WC_TITLEBAR, "#9", CLASSINDEX_TITLEBAR},
    {WC_MLE, "#10", CLASSINDEX_MLE},
    {WC_APPSTAT, "#16", CLASSINDEX_APPSTAT},
    {WC_KBDSTAT, "#17", CLASSINDEX_KBDSTAT},
    {WC_PECIC, "#18", CLASSINDEX_PECIC},
    {WC_DBE_KKPOPUP, "#19", CLASSINDEX_DBE_KKPOPUP},
    {WC_SPINBUTTON, "#32", CLASSINDEX_SPINBUTTON},
    {WC_CONTAINER, "#37", CLASSINDEX_CONTAINER},
    {WC_SLIDER, "#38", CLASSINDEX_SLIDER},
    {WC_VALUESET, "#39", CLASSINDEX_VALUESET},
    {WC_NOTEBOOK, "#40", CLASSINDEX_NOTEBOOK},
    // Only the low 16 bits count, read as a signed number.
    {(PCSZ)(ULONG_PTR)0xFFFF0041UL, "#65", 0},
    {(PCSZ)(ULONG_PTR)0x00000001UL, "#1", CLASSINDEX_FRAME},
    {(PCSZ)(ULONG_PTR)0xFFFFFFFFUL, "#-1", 0},
    {(PCSZ)(ULONG_PTR)0xFFFF8000UL, "#-32768", 0},
    {(PCSZ)(ULONG_PTR)0xFFFF7FFFUL, "#32767", 0},
    {(PCSZ)(ULONG_PTR)0xFFFF0000UL, "#0", 0},
};

TEST(StrFromWC, WritesTheClassNameOfAClassConstant) {
  for (const ConstantCase& c : kConstantCases) {
    // The longest result fills the 8 characters the caller must provide; the rest stays.
    char buffer[STRFROMWC_SIZE + 4];
    // No expected name contains "@", so a byte written past the result's 8 shows in the four extra
    // ones.
    std::memset(buffer, '@', sizeof buffer);
    EXPECT_EQ(StrFromWC(buffer, c.constant), buffer);
    EXPECT_STREQ(buffer, c.className);
    EXPECT_EQ(std::string(buffer + STRFROMWC_SIZE, 4), "@@@@") << c.className;
    // The text goes back through the index function, which ties both functions together: WC_MENU
    // becomes "#4", and that gives CLASSINDEX_MENU.
    EXPECT_EQ(ClassNameQueryIndex(buffer), c.index) << c.className;
  }
  // Without a buffer there is no place for the name, and the null comes back.
  EXPECT_EQ(StrFromWC(nullptr, WC_FRAME), nullptr);
}

}  // namespace
