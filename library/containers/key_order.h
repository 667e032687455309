// How the list and the tree compare, check and copy keys of their key types. Library-internal;
// every stored key must be one that CopyKeyIn wrote.
#pragma once

#include <pm/pm.h>
#include <vimb/vimbcont.h>

#include <cstring>

namespace vimb {

// The smallest key size that holds a key of the type, so that no comparison reads past a key.
USHORT KeyTypeMinimumSize(BYTE keyType);

// Copies a caller's key into a node's key buffer of keySize bytes. A string key is copied up
// to its NUL and the rest of the buffer cleared, so a short string is never read past its end;
// false when it does not fit with its NUL. Other keys are copied whole.
bool CopyKeyIn(BYTE keyType, USHORT keySize, void* stored, const void* given);

// A caller's key, ready to be compared with stored keys: CompareWith is below 0 when the given
// key orders before the stored one, above 0 after it, 0 when they are equal. Two floats are
// equal when neither is less than the other.
template <typename T>
class NumberKey {
 public:
  // Keys may sit at any address in the caller's memory, so they are read bytewise.
  explicit NumberKey(const void* given) { std::memcpy(&value_, given, sizeof value_); }
  int CompareWith(const void* stored) const {
    T s;
    std::memcpy(&s, stored, sizeof s);
    if (value_ < s) return -1;
    if (s < value_) return 1;
    return 0;
  }

 private:
  T value_;
};

class BytesKey {
 public:
  BytesKey(const void* given, USHORT size) : given_(given), size_(size) {}
  int CompareWith(const void* stored) const {
    int c = std::memcmp(given_, stored, size_);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

 private:
  const void* given_;
  USHORT size_;
};

// The stored string ends within the key size; the given one is read no further than the first
// difference.
class StringKey {
 public:
  StringKey(const void* given, USHORT size)
      : given_(static_cast<const unsigned char*>(given)), size_(size) {}
  int CompareWith(const void* stored) const {
    const auto* s = static_cast<const unsigned char*>(stored);
    for (USHORT i = 0; i < size_; ++i) {
      if (given_[i] != s[i]) return given_[i] < s[i] ? -1 : 1;
      if (s[i] == 0) return 0;
    }
    return 0;
  }

 private:
  const unsigned char* given_;
  USHORT size_;
};

// Calls use with the given key as the key object of its type, so that a loop inside use
// compares without deciding on the key type for every node.
template <typename Use>
decltype(auto) WithGivenKey(BYTE keyType, USHORT keySize, const void* given, Use&& use) {
  switch (keyType) {
    case LIST_KEY_LONG:
      return use(NumberKey<LONG>(given));
    case LIST_KEY_BYTES:
      return use(BytesKey(given, keySize));
    case LIST_KEY_STRING:
      return use(StringKey(given, keySize));
    case LIST_KEY_SHORT:
      return use(NumberKey<SHORT>(given));
    case LIST_KEY_ULONG:
      return use(NumberKey<ULONG>(given));
    case LIST_KEY_USHORT:
      return use(NumberKey<USHORT>(given));
    default:
      return use(NumberKey<float>(given));
  }
}

}  // namespace vimb
