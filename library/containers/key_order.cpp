#include "containers/key_order.h"

#include <vimb/vimbcont.h>

#include <cstring>

namespace vimb {
namespace {

// Keys may sit at any address in the caller's memory, so they are read bytewise.
template <typename T>
T Load(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <typename T>
int Order(const void* given, const void* stored) {
  T g = Load<T>(given), s = Load<T>(stored);
  if (g < s) return -1;
  if (s < g) return 1;
  return 0;
}

// The stored string ends within keySize (CopyKeyIn saw to that); the given one is read no
// further than the first difference.
int OrderStrings(USHORT keySize, const unsigned char* given, const unsigned char* stored) {
  for (USHORT i = 0; i < keySize; ++i) {
    if (given[i] != stored[i]) return given[i] < stored[i] ? -1 : 1;
    if (stored[i] == 0) return 0;
  }
  return 0;
}

}  // namespace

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
  if (length == keySize) return false;
  std::memcpy(stored, given, length);
  std::memset(static_cast<char*>(stored) + length, 0, keySize - length);
  return true;
}

int CompareKeys(BYTE keyType, USHORT keySize, const void* given, const void* stored) {
  switch (keyType) {
    case LIST_KEY_LONG:
      return Order<LONG>(given, stored);
    case LIST_KEY_BYTES: {
      int c = std::memcmp(given, stored, keySize);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case LIST_KEY_STRING:
      return OrderStrings(keySize, static_cast<const unsigned char*>(given),
                          static_cast<const unsigned char*>(stored));
    case LIST_KEY_SHORT:
      return Order<SHORT>(given, stored);
    case LIST_KEY_ULONG:
      return Order<ULONG>(given, stored);
    case LIST_KEY_USHORT:
      return Order<USHORT>(given, stored);
    default:
      return Order<float>(given, stored);
  }
}

}  // namespace vimb
