// The incremental loader of a file into the caller's ring buffer. The ring keeps one byte free,
// so that a full ring never reads as an empty one and the copy for the caller always has room
// for its NUL after the last byte.
#include <pm/pmemu.h>
#include <vimb/vimbcont.h>
#include <vimb/vimbcore.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

// The caller's record crosses into the library by pointer and holds no pointer: its layout is
// fixed.
static_assert(offsetof(FileRingBuffer, readPos) == FILE_RING_SIZE);
static_assert(offsetof(FileRingBuffer, writePos) == FILE_RING_SIZE + 2);
static_assert(offsetof(FileRingBuffer, endOfFile) == FILE_RING_SIZE + 4);
static_assert(offsetof(FileRingBuffer, fileOffset) == FILE_RING_SIZE + 8);
static_assert(sizeof(FileRingBuffer) == FILE_RING_SIZE + 12);

namespace vimb {
namespace {

// Copies count bytes into the ring of the capacity from offset on, going on at its start.
void CopyIntoRing(BYTE* ring, size_t capacity, size_t offset, const BYTE* from, size_t count) {
  size_t first = std::min(count, capacity - offset);
  std::memcpy(ring + offset, from, first);
  std::memcpy(ring, from + first, count - first);
}

void CopyOutOfRing(const BYTE* ring, size_t capacity, size_t offset, BYTE* to, size_t count) {
  size_t first = std::min(count, capacity - offset);
  std::memcpy(to, ring + offset, first);
  std::memcpy(to + first, ring, count - first);
}

}  // namespace
}  // namespace vimb

using namespace vimb;

extern "C" {

USHORT FileBufferLoad(PFILERINGBUFFER ring, PCHAR pchDest, USHORT capacity, PCSZ pszPath) {
  if (!ring || !pchDest || !pszPath || capacity == 0 || capacity > FILE_RING_SIZE) return 0;
  if (ring->readPos >= capacity || ring->writePos >= capacity) return 0;
  FILE* file = EmuFopen(pszPath, "rb");
  if (!file) return 0;

  size_t pending = (ring->writePos + capacity - ring->readPos) % capacity;
  size_t room = capacity - 1 - pending;
  if (pending <= FILE_PIECE_SIZE && !ring->endOfFile && room > 0) {
    if (std::fseek(file, long(ring->fileOffset), SEEK_SET) != 0)
      ReportError("FileBufferLoad", 1, 0);
    BYTE piece[FILE_PIECE_SIZE];
    size_t wanted = std::min(size_t(FILE_PIECE_SIZE), room);
    size_t got = std::fread(piece, 1, wanted, file);
    CopyIntoRing(ring->data, capacity, ring->writePos, piece, got);
    ring->writePos = USHORT((ring->writePos + got) % capacity);
    ring->fileOffset += ULONG(got);
    pending += got;
    if (got < wanted) ring->endOfFile = 1;
  }
  if (std::fclose(file) != 0) ReportError("FileBufferLoad", 2, 0);

  if (pending == 0) return 0;
  CopyOutOfRing(ring->data, capacity, ring->readPos, reinterpret_cast<BYTE*>(pchDest), pending);
  pchDest[pending] = '\0';
  return USHORT(pending);
}

}  // extern "C"
