// The program's class index names: one per index, in index order and alphabetical after
// WC_OTHER, reached from the class names the library indexes; and the class column of lists.
#include "class_index_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

TEST(ClassIndexNames, HoldsTheNameOfEveryIndexInItsSlot) {
  // The position in this list is the index, so a class added, removed or moved in the index
  // constants has to be matched here.
  const char* const expected[CLASSINDEX_COUNT] = {
      "WC_OTHER",     "WC_APPSTAT",     "WC_BUTTON",     "WC_CACHELISTBOX", "WC_COMBOBOX",
      "WC_CONTAINER", "WC_DBE_KKPOPUP", "WC_ENTRYFIELD", "WC_FRAME",        "WC_KBDSTAT",
      "WC_LISTBOX",   "WC_MENU",        "WC_MLE",        "WC_NOTEBOOK",     "WC_PECIC",
      "WC_SCROLLBAR", "WC_SLIDER",      "WC_SPINBUTTON", "WC_STATIC",       "WC_TITLEBAR",
      "WC_TSLISTBOX", "WC_TSSTATIC",    "WC_VALUESET"};
  for (USHORT index = 0; index < CLASSINDEX_COUNT; ++index) {
    EXPECT_STREQ(ClassIndexNames[index], expected[index]) << "slot " << index;
    // The length must leave one byte of kClassIndexNameSize for the terminating null.
    EXPECT_LE(std::strlen(ClassIndexNames[index]), size_t(kClassIndexNameSize - 1));
    EXPECT_STREQ(ClassIndexName(index), expected[index]);
  }
  // The sort check starts at slot 1 because WC_OTHER holds slot 0 whatever its spelling; strcmp
  // makes the order one of plain bytes.
  EXPECT_TRUE(std::is_sorted(std::begin(ClassIndexNames) + 1, std::end(ClassIndexNames),
                             [](const CHAR* a, const CHAR* b) { return std::strcmp(a, b) < 0; }));
  // CLASSINDEX_COUNT is the first index past the table and 0xFFFF the largest a USHORT holds; both
  // must fall back to WC_OTHER instead of reading beyond the end.
  EXPECT_STREQ(ClassIndexName(CLASSINDEX_COUNT), "WC_OTHER");
  EXPECT_STREQ(ClassIndexName(0xFFFF), "WC_OTHER");
}

TEST(ClassIndexNames, NameTheClassOfEachPredefinedConstant) {
  // The names the program shows for the classes PM names by number.
  const std::pair<PCSZ, const char*> cases[] = {
      {WC_FRAME, "WC_FRAME"},           {WC_COMBOBOX, "WC_COMBOBOX"},
      {WC_BUTTON, "WC_BUTTON"},         {WC_MENU, "WC_MENU"},
      {WC_STATIC, "WC_STATIC"},         {WC_ENTRYFIELD, "WC_ENTRYFIELD"},
      {WC_LISTBOX, "WC_LISTBOX"},       {WC_SCROLLBAR, "WC_SCROLLBAR"},
      {WC_TITLEBAR, "WC_TITLEBAR"},     {WC_MLE, "WC_MLE"},
      {WC_APPSTAT, "WC_APPSTAT"},       {WC_KBDSTAT, "WC_KBDSTAT"},
      {WC_PECIC, "WC_PECIC"},           {WC_DBE_KKPOPUP, "WC_DBE_KKPOPUP"},
      {WC_SPINBUTTON, "WC_SPINBUTTON"}, {WC_CONTAINER, "WC_CONTAINER"},
      {WC_SLIDER, "WC_SLIDER"},         {WC_VALUESET, "WC_VALUESET"},
      {WC_NOTEBOOK, "WC_NOTEBOOK"},
  };
  for (const auto& [constant, name] : cases) {
    CHAR className[CLASSNAME_SIZE];
    // Each constant takes the whole path: it is turned into class name text, such as "#1" for
    // WC_FRAME, then into an index, then into the name shown.
    StrFromWC(className, constant);
    EXPECT_STREQ(ClassIndexName(ClassNameQueryIndex(className)), name) << className;
  }
  // The lookup finds "tslistbox" in lower case, while "TSStatic" gets WC_OTHER even though the
  // table has a WC_TSSTATIC slot.
  EXPECT_STREQ(ClassIndexName(ClassNameQueryIndex("tslistbox")), "WC_TSLISTBOX");
  EXPECT_STREQ(ClassIndexName(ClassNameQueryIndex("TSStatic")), "WC_OTHER");
}

TEST(ClassDesignation, ShowsTheIndexNameOrTheClassNameAsGiven) {
  const struct {
    PCSZ className;
    const char* shown;
  } cases[] = {
      {"#1", "WC_FRAME"}, {"TSLISTBOX", "WC_TSLISTBOX"}, {"MyAppClient", "MyAppClient"},
      {"#41", "#41"},     {"TSStatic", "TSStatic"},      {"", ""},
  };
  // A class without an index of its own is shown by the name passed in, so "#41" and "MyAppClient"
  // come back unchanged and not as WC_OTHER.
  for (const auto& c : cases) {
    EXPECT_STREQ(ClassDesignation(ClassNameQueryIndex(c.className), c.className), c.shown);
  }
  // With no index name to show and no class name either, the result is an empty string, never
  // null. An index out of range is treated like CLASSINDEX_OTHER and gives the class name.
  EXPECT_STREQ(ClassDesignation(CLASSINDEX_OTHER, nullptr), "");
  EXPECT_STREQ(ClassDesignation(0xFFFF, "Foreign"), "Foreign");
}

}  // namespace
