// The height-balanced binary search tree of fixed-size keys and records. Insertion and deletion
// go down the links and rebalance each link on the way back up: deletion by recursion, as deep as
// the tree is high, insertion along a path it keeps.
#include <vimb/vimbcont.h>
#include <vimb/vimbcore.h>

#include <algorithm>
#include <cstring>

#include "containers/key_order.h"
#include "containers/node_block.h"

namespace vimb {
namespace {

// Where every node's key lies in its block. A search reads it from there rather than through the
// node's key pointer, which would be one more load to wait for at every level.
constexpr size_t kKeyOffset = NodeBlockLayoutOf(sizeof(TreeCell), 0, 0).keyOffset;
static_assert(NodeBlockLayoutOf(sizeof(TreeCell), 100, 8).keyOffset == kKeyOffset,
              "the key's place depends on the cell alone");

const void* KeyOf(const TreeCell* cell) {
  return reinterpret_cast<const char*>(cell) + kKeyOffset;
}

SHORT HeightOf(const TreeCell* cell) {
  return cell ? cell->height : SHORT(-1);
}

int BalanceOf(const TreeCell* cell) {
  return HeightOf(cell->pLeft) - HeightOf(cell->pRight);
}

void UpdateHeight(TreeCell* cell) {
  cell->height = SHORT(1 + std::max(HeightOf(cell->pLeft), HeightOf(cell->pRight)));
}

void RotateLeft(PTREECELL* link) {
  TreeCell* node = *link;
  TreeCell* right = node->pRight;
  if (!right) return;
  node->pRight = right->pLeft;
  right->pLeft = node;
  *link = right;
  UpdateHeight(node);
  UpdateHeight(right);
}

void RotateRight(PTREECELL* link) {
  TreeCell* node = *link;
  TreeCell* left = node->pLeft;
  if (!left) return;
  node->pLeft = left->pRight;
  left->pRight = node;
  *link = left;
  UpdateHeight(node);
  UpdateHeight(left);
}

// Expects the subtrees below the link to be balanced and their heights to be right.
void Rebalance(PTREECELL* link) {
  UpdateHeight(*link);
  for (int balance = BalanceOf(*link); balance < -1 || balance > 1; balance = BalanceOf(*link)) {
    if (balance < -1) {
      if (BalanceOf((*link)->pRight) > 0) RotateRight(&(*link)->pRight);
      RotateLeft(link);
    } else {
      if (BalanceOf((*link)->pLeft) < 0) RotateLeft(&(*link)->pLeft);
      RotateRight(link);
    }
  }
}

// The walks under way on this thread, each on the stack of its TreeTraverse call and linked to
// the one it runs inside. A tree is used by one thread at a time, so only a callback of a walk
// can change a tree while it is walked, and that would free or move the nodes that the walk is
// about to read.
struct Walk {
  const TreeHeader* tree;
  const Walk* outer;
};
thread_local const Walk* tInnermostWalk = nullptr;

bool BeingWalked(const TreeHeader& tree) {
  for (const Walk* walk = tInnermostWalk; walk; walk = walk->outer)
    if (walk->tree == &tree) return true;
  return false;
}

// An AVL tree of n nodes is less than 1.45 log2(n + 2) high, so no tree that fits in memory
// comes near this; links deeper than it would go without rebalancing.
constexpr size_t kMaxPath = 128;

// Descends as a recursion from the root link would, then goes back up the links it passed. Above
// a subtree that kept its height, heights and balances stay as they were, so the way up stops
// there.
template <typename Key>
void Insert(const Key& given, PTREECELL* root, TreeCell* cell) {
  PTREECELL* path[kMaxPath];
  size_t depth = 0;
  PTREECELL* link = root;
  while (*link) {
    if (depth < kMaxPath) path[depth++] = link;
    link = given.CompareWith(KeyOf(*link)) < 0 ? &(*link)->pLeft : &(*link)->pRight;
  }
  *link = cell;
  while (depth > 0) {
    PTREECELL* up = path[--depth];
    SHORT height = (*up)->height;
    Rebalance(up);
    if ((*up)->height == height) break;
  }
}

TreeCell* UnlinkSmallest(PTREECELL* link) {
  TreeCell* cell = *link;
  if (!cell->pLeft) {
    *link = cell->pRight;
    return cell;
  }
  TreeCell* smallest = UnlinkSmallest(&cell->pLeft);
  Rebalance(link);
  return smallest;
}

// The cell taken out of the tree, or null when the key is absent.
template <typename Key>
TreeCell* Delete(const Key& given, PTREECELL* link) {
  TreeCell* cell = *link;
  if (!cell) return nullptr;
  TreeCell* removed = cell;
  int order = given.CompareWith(KeyOf(cell));
  if (order < 0) {
    removed = Delete(given, &cell->pLeft);
  } else if (order > 0) {
    removed = Delete(given, &cell->pRight);
  } else if (!cell->pLeft) {
    *link = cell->pRight;
  } else if (!cell->pRight) {
    *link = cell->pLeft;
  } else {
    TreeCell* successor = UnlinkSmallest(&cell->pRight);
    successor->pLeft = cell->pLeft;
    successor->pRight = cell->pRight;
    *link = successor;
  }
  if (*link) Rebalance(link);
  return removed;
}

void Traverse(const TreeHeader& tree, TreeCell* cell, PFNTREEVISIT visit, ULONG_PTR user) {
  if (!cell) return;
  if (visit(tree.keySize, cell->pKey, tree.dataSize, cell->pData, user) != 0) return;
  Traverse(tree, cell->pLeft, visit, user);
  Traverse(tree, cell->pRight, visit, user);
}

// The cell, its key and its data are one block.
void ReleaseCell(TreeCell* cell) {
  PVOID block = cell;
  MemManager(&block, 0);
}

void ReleaseSubtree(TreeCell* cell) {
  if (!cell) return;
  ReleaseSubtree(cell->pLeft);
  ReleaseSubtree(cell->pRight);
  ReleaseCell(cell);
}

}  // namespace
}  // namespace vimb

using namespace vimb;

extern "C" {

PTREEHEADER TreeCreate(BYTE keyType, USHORT keySize, USHORT dataSize) {
  if (keySize < KeyTypeMinimumSize(keyType)) return nullptr;
  PVOID block = nullptr;
  if (MemManager(&block, sizeof(TreeHeader)) != 0) return nullptr;
  auto* tree = static_cast<PTREEHEADER>(block);
  *tree = TreeHeader{};
  tree->keySize = keySize;
  tree->dataSize = dataSize;
  tree->keyType = keyType;
  return tree;
}

ULONG TreeNodeInsert(PTREEHEADER tree, PVOID key, PVOID data) {
  if (!tree || !key || !data || BeingWalked(*tree)) return 1;
  // Everything the node needs is in hand before the tree is touched, so that running out of
  // memory leaves it as it was.
  NodeBlockLayout layout = NodeBlockLayoutOf(sizeof(TreeCell), tree->dataSize, tree->keySize);
  PVOID block = nullptr;
  if (MemManager(&block, ULONG(layout.size)) != 0) return 1;
  auto* bytes = static_cast<char*>(block);
  auto* cell = static_cast<TreeCell*>(block);
  *cell = TreeCell{};
  cell->pData = bytes + layout.dataOffset;
  cell->pKey = bytes + layout.keyOffset;
  std::memcpy(cell->pData, data, tree->dataSize);
  if (!CopyKeyIn(tree->keyType, tree->keySize, cell->pKey, key)) {
    ReleaseCell(cell);
    return 1;
  }
  WithGivenKey(tree->keyType, tree->keySize, cell->pKey,
               [&](const auto& given) { Insert(given, &tree->root, cell); });
  return 0;
}

ULONG TreeNodeFind(PVOID buffer, PTREEHEADER tree, PVOID key) {
  if (!buffer || !tree || !key) return 1;
  std::memset(buffer, 0, tree->dataSize);
  WithGivenKey(tree->keyType, tree->keySize, key, [&](const auto& given) {
    for (TreeCell* cell = tree->root; cell;) {
      int order = given.CompareWith(KeyOf(cell));
      if (order == 0) {
        std::memcpy(buffer, cell->pData, tree->dataSize);
        return;
      }
      cell = order < 0 ? cell->pLeft : cell->pRight;
    }
  });
  return 0;
}

ULONG TreeNodeDelete(PTREEHEADER tree, PVOID key) {
  if (!tree || !key || BeingWalked(*tree)) return 1;
  TreeCell* removed = WithGivenKey(tree->keyType, tree->keySize, key,
                                   [&](const auto& given) { return Delete(given, &tree->root); });
  if (removed) ReleaseCell(removed);
  return 0;
}

ULONG TreeTraverse(PTREEHEADER tree, PFNTREEVISIT visit, ULONG_PTR user) {
  if (!tree || !visit) return 1;
  const Walk walk{tree, tInnermostWalk};
  tInnermostWalk = &walk;
  Traverse(*tree, tree->root, visit, user);
  tInnermostWalk = walk.outer;
  return 0;
}

ULONG TreeIsEmpty(PTREEHEADER tree) {
  return !tree || !tree->root;
}

ULONG TreeDestroy(PTREEHEADER tree) {
  if (!tree || BeingWalked(*tree)) return 1;
  ReleaseSubtree(tree->root);
  PVOID header = tree;
  MemManager(&header, 0);
  return 0;
}

}  // extern "C"
