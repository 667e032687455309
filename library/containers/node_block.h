// The one block from MemManager that holds a node of the list or the tree together with its data
// and key buffers, so that adding a node takes one call of the system-wide allocator and fails
// or succeeds as a whole. Library-internal.
#pragma once

#include <pm/pm.h>

#include <cstddef>

namespace vimb {

struct NodeBlockLayout {
  size_t dataOffset;
  size_t keyOffset;
  size_t size;
};

// The buffers follow the cell, each on an 8-byte boundary as a block of their own would be; the
// key first, so that a search finds it beside the links it reads, in the same cache line.
constexpr NodeBlockLayout NodeBlockLayoutOf(size_t cellSize, size_t dataSize, size_t keySize) {
  auto align = [](size_t n) { return (n + 7) & ~size_t(7); };
  size_t keyOffset = align(cellSize);
  size_t dataOffset = align(keyOffset + keySize);
  return {dataOffset, keyOffset, dataOffset + dataSize};
}

}  // namespace vimb
