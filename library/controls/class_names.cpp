// The class index of a window class name, and the class name of a predefined class constant.
#include <vimb/vimbctl.h>

#include <cstdio>

#include "controls/text_compare.h"

namespace {

struct ClassRow {
  const char* name;
  USHORT index;
};

// In the order in which the names are compared; the names are distinct, so the order only
// decides which comparisons run first.
constexpr ClassRow kClassRows[] = {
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
};

}  // namespace

extern "C" {

USHORT ClassNameQueryIndex(PCSZ pszClassName) {
  if (!pszClassName) return CLASSINDEX_OTHER;
  for (const ClassRow& row : kClassRows) {
    if (vimb::EqualNoCase(pszClassName, row.name)) return row.index;
  }
  return CLASSINDEX_OTHER;
}

PSZ StrFromWC(PSZ pszBuffer, PCSZ pszClassConstant) {
  if (!pszBuffer) return pszBuffer;
  SHORT number = SHORT(LOUSHORT(ULONG_PTR(pszClassConstant)));
  std::snprintf(pszBuffer, STRFROMWC_SIZE, "#%d", int(number));
  return pszBuffer;
}

}  // extern "C"
