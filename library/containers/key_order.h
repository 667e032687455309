// How the list and the tree compare, check and copy keys of their key types. Library-internal;
// the stored key must be one that CopyKeyIn wrote.
#pragma once

#include <pm/pm.h>

namespace vimb {

// The smallest key size that holds a key of the type, so that no comparison reads past a key.
USHORT KeyTypeMinimumSize(BYTE keyType);

// Copies a caller's key into a node's key buffer of keySize bytes. A string key is copied up
// to its NUL and the rest of the buffer cleared, so a short string is never read past its end;
// false when it does not fit with its NUL. Other keys are copied whole.
bool CopyKeyIn(BYTE keyType, USHORT keySize, void* stored, const void* given);

// Below 0 when the given key orders before the stored one, above 0 after it, 0 when equal. Two
// floats are equal when neither is less than the other.
int CompareKeys(BYTE keyType, USHORT keySize, const void* given, const void* stored);

}  // namespace vimb
