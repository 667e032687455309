// The linked list: a stack or a queue of fixed-size records with optional fixed-size keys, and a
// cursor that ListFind sets and ListRemove uses.
#include <vimb/vimbcont.h>
#include <vimb/vimbcore.h>

#include <cstring>

#include "containers/key_order.h"
#include "containers/node_block.h"

namespace vimb {
namespace {

// The cursor's position is 16 bits wide; a node further down can be neither found nor removed.
constexpr size_t kLastPosition = 0xFFFF;

// Node blocks that a list keeps behind its header for its next adds rather than handing them back
// to the system-wide allocator: a stack pushed and popped in turn, as the window walks use one,
// then costs no allocator call for most of its nodes. Few, so that a list that shrank holds on to
// little; they go with the list.
constexpr size_t kSpareNodes = 32;

struct Spares {
  size_t count;
  PVOID nodes[kSpareNodes];
};

constexpr size_t kSparesOffset =
    (sizeof(ListHeader) + alignof(Spares) - 1) & ~(alignof(Spares) - 1);

Spares& SparesOf(ListHeader& list) {
  return *reinterpret_cast<Spares*>(reinterpret_cast<char*>(&list) + kSparesOffset);
}

NodeBlockLayout LayoutOf(const ListHeader& list) {
  return NodeBlockLayoutOf(sizeof(ListCell), list.dataSize, list.keySize);
}

// A block for a node of the list (the node, its data and its key are one block), or null when
// no memory is left.
PVOID TakeCell(ListHeader& list) {
  Spares& spares = SparesOf(list);
  if (spares.count > 0) return spares.nodes[--spares.count];
  PVOID block = nullptr;
  return MemManager(&block, ULONG(LayoutOf(list).size)) == 0 ? block : nullptr;
}

// The allocator's result, or 0 for a block the list keeps.
ULONG ReleaseCell(ListHeader& list, PLISTCELL cell) {
  Spares& spares = SparesOf(list);
  if (spares.count < kSpareNodes) {
    spares.nodes[spares.count++] = cell;
    return 0;
  }
  PVOID block = cell;
  return MemManager(&block, 0);
}

// The link that holds the node at the position, or null when the list is shorter.
PLISTCELL* LinkAt(ListHeader& list, size_t position) {
  PLISTCELL* link = &list.head;
  for (size_t i = 0; i < position && *link; ++i) link = &(*link)->pNext;
  return *link ? link : nullptr;
}

}  // namespace
}  // namespace vimb

using namespace vimb;

extern "C" {

PLISTHEADER ListCreate(BYTE insertMode, BYTE keyType, USHORT keySize, USHORT dataSize) {
  if (insertMode > LIST_ADD_STACK) return nullptr;
  if (keySize != 0 && keySize < KeyTypeMinimumSize(keyType)) return nullptr;
  PVOID block = nullptr;
  if (MemManager(&block, kSparesOffset + sizeof(Spares)) != 0) return nullptr;
  auto* list = static_cast<PLISTHEADER>(block);
  *list = ListHeader{};
  SparesOf(*list).count = 0;
  list->keySize = keySize;
  list->dataSize = dataSize;
  list->insertMode = insertMode;
  list->keyType = keyType;
  return list;
}

ULONG ListAdd(PLISTHEADER list, PVOID key, PVOID data) {
  if (!list || !data || list->dataSize == 0 || list->insertMode > LIST_ADD_STACK) return 1;
  if (list->keySize != 0 && !key) return 1;
  NodeBlockLayout layout = LayoutOf(*list);
  PVOID block = TakeCell(*list);
  if (!block) return 1;
  auto* bytes = static_cast<char*>(block);
  auto* cell = static_cast<PLISTCELL>(block);
  cell->pData = bytes + layout.dataOffset;
  cell->pKey = list->keySize ? bytes + layout.keyOffset : nullptr;
  cell->pNext = nullptr;
  std::memcpy(cell->pData, data, list->dataSize);
  if (cell->pKey && !CopyKeyIn(list->keyType, list->keySize, cell->pKey, key)) {
    ReleaseCell(*list, cell);
    return 1;
  }
  if (list->insertMode == LIST_ADD_BACK) {
    PLISTCELL* link = &list->head;
    while (*link) link = &(*link)->pNext;
    *link = cell;
  } else {
    cell->pNext = list->head;
    list->head = cell;
  }
  return 0;
}

ULONG ListFind(PLISTHEADER list, PVOID key) {
  if (!list || !key) return 1;
  PLISTCELL found = nullptr;
  size_t position = 0;
  if (list->keySize != 0) {
    WithGivenKey(list->keyType, list->keySize, key, [&](const auto& given) {
      for (PLISTCELL cell = list->head; cell && position <= kLastPosition; cell = cell->pNext) {
        if (given.CompareWith(cell->pKey) == 0) {
          found = cell;
          return;
        }
        ++position;
      }
    });
  }
  list->current = found;
  list->position = found ? USHORT(position) : 0;
  return found ? 0 : 1;
}

ULONG ListQuery(PVOID buffer, PLISTHEADER list) {
  if (!buffer || !list || !list->current) return 1;
  std::memcpy(buffer, list->current->pData, list->dataSize);
  return 0;
}

ULONG ListPop(PVOID buffer, PLISTHEADER list) {
  if (!buffer || !list || !list->head) return 1;
  PLISTCELL head = list->head;
  std::memcpy(buffer, head->pData, list->dataSize);
  list->head = head->pNext;
  list->current = nullptr;
  list->position = 0;
  return ReleaseCell(*list, head) != 0;
}

ULONG ListRemove(PVOID, PLISTHEADER list) {
  if (!list) return 1;
  PLISTCELL* link = nullptr;
  if (list->current) {
    // Nodes added in front since the find have moved the found one further down.
    size_t position = 0;
    for (link = &list->head; *link && *link != list->current; link = &(*link)->pNext) ++position;
    if (!*link || position > kLastPosition) return 1;
    list->position = USHORT(position);
  } else {
    link = LinkAt(*list, list->position);
    if (!link) return 1;
  }
  PLISTCELL cell = *link;
  *link = cell->pNext;
  list->current = nullptr;
  return ReleaseCell(*list, cell) != 0;
}

ULONG ListIsEmpty(PLISTHEADER list) {
  return !list || !list->head;
}

ULONG ListDestroy(PLISTHEADER list) {
  if (!list) return 0;
  for (PLISTCELL cell = list->head; cell;) {
    PLISTCELL next = cell->pNext;
    PVOID block = cell;
    MemManager(&block, 0);
    cell = next;
  }
  Spares& spares = SparesOf(*list);
  while (spares.count > 0) MemManager(&spares.nodes[--spares.count], 0);
  PVOID header = list;
  return MemManager(&header, 0);
}

}  // extern "C"
