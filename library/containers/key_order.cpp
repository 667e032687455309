/*
 * Guards the keys that the containers store, with a smallest size for each key type and a copy
 * that refuses a string too long for its buffer.
 */
#include "containers/key_order.h"

#include <vimb/vimbcont.h>

#include <cstring>

namespace vimb {

USHORT KeyTypeMinimumSize(BYTE keyType) {
  switch (keyType) {
    case LIST_KEY_BYTES:
    case LIST_KEY_STRING:
      return 1;
    case LIST_KEY_SHORT:
    case LIST_KEY_USHORT:
      return 2;
    default:  // LIST_KEY_LONG, LIST_KEY_ULONG and the floats
      return 4;
  }
}

bool CopyKeyIn(BYTE keyType, USHORT keySize, void* stored, const void* given) {
  if (keyType != LIST_KEY_STRING) {
    std::memcpy(stored, given, keySize);
    return true;
  }
  size_t length = strnlen(static_cast<const char*>(given), keySize);
  // With keySize 8 a string of 7 characters fits; one of 8 is refused before stored is touched.
  if (length == keySize) return false;
  std::memcpy(stored, given, length);
  std::memset(static_cast<char*>(stored) + length, 0, keySize - length);
  return true;
}

}  // namespace vimb
