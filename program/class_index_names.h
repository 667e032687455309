// The names under which the program shows class indexes ("WC_FRAME"), and the class column of
// list lines, which names a window's class by its index name or by its own class name.
#pragma once

#include <vimb/vimb.h>

// One slot per class index, in index order: at most 20 characters and the zero.
inline constexpr int kClassIndexNameSize = 21;
extern const CHAR ClassIndexNames[CLASSINDEX_COUNT][kClassIndexNameSize];

// The index name of a class index; "WC_OTHER" for an index that no class produces.
PCSZ ClassIndexName(USHORT index);

// The class column of a list line: the index name for a class the library knows, the class name
// as the window manager gave it for any other (index 0).
PCSZ ClassDesignation(USHORT index, PCSZ className);
