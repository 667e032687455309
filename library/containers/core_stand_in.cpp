// Stand-ins for the allocator and the error reporter of the library's core until it lands: the
// same contract on the process heap, and a report on stderr that answers No.
#include <vimb/vimbcore.h>

#include <cstdio>
#include <cstdlib>

extern "C" {

ULONG MemManager(PPVOID ppv, ULONG cb) {
  if (!ppv) return 1;
  if (cb == 0) {
    if (!*ppv) return 1;
    std::free(*ppv);
    *ppv = nullptr;
    return 0;
  }
  PVOID block = *ppv ? std::realloc(*ppv, cb) : std::malloc(cb);
  if (!block && *ppv) std::free(*ppv);
  *ppv = block;
  return block ? 0 : 1;
}

ULONG ReportError(PCSZ pszFunction, USHORT usNumber, ULONG ulReturnCode) {
  std::fprintf(stderr, "Error in %s()-%u.\nReturn code is %lu.\n", pszFunction, unsigned(usNumber),
               static_cast<unsigned long>(ulReturnCode));
  return MBID_NO;
}

}  // extern "C"
