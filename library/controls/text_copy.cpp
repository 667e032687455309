// The bounded string copy of the helpers.
#include <vimb/vimbctl.h>

extern "C" SHORT TextCopy(PSZ pszDest, PCSZ pszSource, SHORT size) {
  if (!pszDest || !pszSource) return 0;
  pszDest[0] = '\0';
  if (size <= 0) return 0;
  SHORT kept = 0;
  while (kept < size && pszSource[kept]) {
    pszDest[kept] = pszSource[kept];
    ++kept;
  }
  // A full buffer gives up its last character to the terminating zero.
  if (kept == size) --kept;
  pszDest[kept] = '\0';
  return kept;
}
