// The program's table of class index names.
#include "class_index_names.h"

// Alphabetical after WC_OTHER. Slots 3 and 21 are never produced by the index and keep their
// names so that every index has its slot.
const CHAR ClassIndexNames[CLASSINDEX_COUNT][kClassIndexNameSize] = {
    "WC_OTHER",     "WC_APPSTAT",     "WC_BUTTON",     "WC_CACHELISTBOX", "WC_COMBOBOX",
    "WC_CONTAINER", "WC_DBE_KKPOPUP", "WC_ENTRYFIELD", "WC_FRAME",        "WC_KBDSTAT",
    "WC_LISTBOX",   "WC_MENU",        "WC_MLE",        "WC_NOTEBOOK",     "WC_PECIC",
    "WC_SCROLLBAR", "WC_SLIDER",      "WC_SPINBUTTON", "WC_STATIC",       "WC_TITLEBAR",
    "WC_TSLISTBOX", "WC_TSSTATIC",    "WC_VALUESET",
};

PCSZ ClassIndexName(USHORT index) {
  return ClassIndexNames[index < CLASSINDEX_COUNT ? index : CLASSINDEX_OTHER];
}

PCSZ ClassDesignation(USHORT index, PCSZ className) {
  if (index == CLASSINDEX_OTHER || index >= CLASSINDEX_COUNT) return className ? className : "";
  return ClassIndexNames[index];
}
