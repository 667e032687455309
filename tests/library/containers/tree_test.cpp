// The balanced tree: the shapes its rotations give, its edge cases, the keys it refuses, and a
// randomised comparison with std::multimap over every key type that checks the balance after
// every operation.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "key_kinds.h"
#include "vimb_desktop_test.h"

namespace vimb::test {
namespace {

// The traversal tests cast the address of a local struct to ULONG_PTR and the callbacks cast it
// back, which a narrower type would cut short.
static_assert(sizeof(ULONG_PTR) == sizeof(void*), "user values carry pointers");

// The heights stored in the tree are right and no node leans by more than one. Returns the
// height of the subtree; appends its data in key order.
int CheckBalanced(const TreeCell* cell, std::vector<ULONG>* inOrder) {
  // An empty subtree counts as -1, so that a leaf comes out as 1 + max(-1, -1) = 0 and a root with
  // two leaves as 1.
  if (!cell) return -1;
  int left = CheckBalanced(cell->pLeft, inOrder);
  ULONG data = 0;
  // Only the first ULONG of the data is read. For a Record that is its id, so the same check
  // serves the plain trees and the randomised test.
  std::memcpy(&data, cell->pData, sizeof data);
  inOrder->push_back(data);
  int right = CheckBalanced(cell->pRight, inOrder);
  EXPECT_LE(std::abs(left - right), 1) << "at the node of data " << data;
  EXPECT_EQ(cell->height, 1 + std::max(left, right)) << "at the node of data " << data;
  // The height handed up is the computed one, not the stored one, so a wrong stored height is
  // reported at its own node and does not upset the checks of the nodes above.
  return 1 + std::max(left, right);
}

// Trees obtained from Make are destroyed in TearDown. A test that destroys one itself must call
// Forget first, or the same tree would be destroyed twice.
class TreeTest : public VimbDesktopTest {
 protected:
  void TearDown() override {
    for (PTREEHEADER tree : trees_) TreeDestroy(tree);
    VimbDesktopTest::TearDown();
  }
  // The default sizes match the LONG key and ULONG data that Insert, Delete and Find pass. A
  // refused tree comes back as nullptr and is not recorded, so TearDown has nothing to destroy for
  // it.
  PTREEHEADER Make(BYTE keyType = LIST_KEY_LONG, USHORT keySize = 4, USHORT dataSize = 4) {
    PTREEHEADER tree = TreeCreate(keyType, keySize, dataSize);
    if (tree) trees_.push_back(tree);
    return tree;
  }
  void Forget(PTREEHEADER tree) { std::erase(trees_, tree); }

  // The addresses passed are those of parameters that end with this call, so later lookups succeed
  // only if the tree keeps its own copies.
  static ULONG Insert(PTREEHEADER tree, LONG key, ULONG data) {
    return TreeNodeInsert(tree, &key, &data);
  }
  static ULONG Delete(PTREEHEADER tree, LONG key) { return TreeNodeDelete(tree, &key); }
  static ULONG Find(PTREEHEADER tree, LONG key) {
    // The starting value differs from zero, so a result of 0 for an absent key shows that the tree
    // wrote to the buffer.
    ULONG data = 0xDEADBEEF;
    EXPECT_EQ(TreeNodeFind(&data, tree, &key), 0u);
    return data;
  }
  // The tree of LONG keys as "key(left,right)", "." for an empty subtree.
  static std::string Shape(const TreeCell* cell) {
    // A leaf prints as its bare key, and the dot appears only beside a sibling: 3 with just a left
    // child 1 gives "3(1,.)".
    if (!cell) return ".";
    LONG key = 0;
    std::memcpy(&key, cell->pKey, sizeof key);
    std::string text = std::to_string(key);
    if (cell->pLeft || cell->pRight)
      text += "(" + Shape(cell->pLeft) + "," + Shape(cell->pRight) + ")";
    return text;
  }

 private:
  std::vector<PTREEHEADER> trees_;
};

// The last row needs a double rotation away from the bottom. Inserting 4 below 3 gives the root 5
// a left subtree of height 2 against 0 on the right, and its left child 2 leans right. A left
// rotation at 2 lifts 3, and a right rotation at 5 then makes 3 the root, with 4 handed over to 5.
TEST_F(TreeTest, RotationsGiveTheBalancedShapes) {
  struct Case {
    std::vector<LONG> keys;
    const char* shape;
    SHORT height;
  } cases[] = {
      {{1, 2, 3}, "2(1,3)", 1},  // a left rotation at the root
      {{3, 1, 2}, "2(1,3)", 1},  // left at the left child, then right at the root
      {{3, 2, 1}, "2(1,3)", 1},
      {{1, 3, 2}, "2(1,3)", 1},
      {{1, 2, 3, 4, 5, 6, 7}, "4(2(1,3),6(5,7))", 2},
      {{7, 6, 5, 4, 3, 2, 1}, "4(2(1,3),6(5,7))", 2},
      {{5, 2, 8, 1, 3, 4}, "3(2(1,.),5(4,8))", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    PTREEHEADER tree = Make();
    for (LONG key : c.keys) ASSERT_EQ(Insert(tree, key, ULONG(key)), 0u);
    EXPECT_EQ(Shape(tree->root), c.shape);
    EXPECT_EQ(tree->root->height, c.height);
  }
}

// A node with two children is replaced by the smallest of its right subtree: deleting 4 from 1 to
// 7 puts 5 at the root. In the last row 6 moves up into the place of 7, which leaves the root 5
// with heights 2 and 0. Its left child 2 leans right, so 4 is lifted twice and becomes the root.
TEST_F(TreeTest, DeletionKeepsTheTreeBalanced) {
  struct Case {
    std::vector<LONG> keys;
    LONG deleted;
    const char* shape;
  } cases[] = {
      {{1, 2, 3}, 2, "3(1,.)"},  // the root's right child takes its place
      {{1, 2, 3}, 1, "2(.,3)"},
      {{1, 2, 3}, 9, "2(1,3)"},  // absent: nothing changes
      {{1, 2, 3, 4, 5, 6, 7}, 4, "5(2(1,3),6(.,7))"},
      {{2, 1, 4, 3, 5}, 1, "4(2(.,3),5)"},  // the root leans right by two: left rotation
      {{3, 2, 5, 1, 4}, 5, "3(2(1,.),4)"},
      {{4, 2, 6, 1, 3, 5, 7, 8}, 1, "4(2(.,3),6(5,7(.,8)))"},
      {{5, 2, 7, 1, 4, 6, 3}, 7, "4(2(1,3),5(.,6))"},  // left-right case after a deletion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    PTREEHEADER tree = Make();
    for (LONG key : c.keys) Insert(tree, key, ULONG(key));
    // Deleting an absent key answers 0 as well, so the return value alone does not tell whether a
    // node went; the shape does.
    EXPECT_EQ(Delete(tree, c.deleted), 0u);
    EXPECT_EQ(Shape(tree->root), c.shape);
    std::vector<ULONG> inOrder;
    // The collected data is not used here; the call is made for the balance and height checks
    // inside it.
    CheckBalanced(tree->root, &inOrder);
  }
}

// The second 5 goes to the right of the first, so a search meets data 1 first. Deletion takes out
// that same node, which leaves 2 to be found. The next deletion empties the tree, and a find then
// succeeds with zeroed data.
TEST_F(TreeTest, EqualKeysAreKeptAndFoundNearestTheRootFirst) {
  PTREEHEADER tree = Make();
  Insert(tree, 5, 1);
  Insert(tree, 5, 2);
  EXPECT_EQ(Shape(tree->root), "5(.,5)");
  EXPECT_EQ(Find(tree, 5), 1u);
  EXPECT_EQ(Delete(tree, 5), 0u);
  EXPECT_EQ(Find(tree, 5), 2u);
  EXPECT_EQ(Delete(tree, 5), 0u);
  EXPECT_EQ(TreeIsEmpty(tree), 1u);
  EXPECT_EQ(Find(tree, 5), 0u);
}

// The tree's data size of 12 bytes governs how much a find writes. The absent key 4 must clear all
// three values left by the find of key 3, and the call still answers 0, so only the data shows
// that nothing was found.
TEST_F(TreeTest, FindingAnAbsentKeyZeroesTheBuffer) {
  PTREEHEADER tree = Make(LIST_KEY_LONG, 4, 12);
  LONG key = 3;
  ULONG data[3] = {7, 8, 9};
  ASSERT_EQ(TreeNodeInsert(tree, &key, data), 0u);
  ULONG found[3] = {};
  ASSERT_EQ(TreeNodeFind(found, tree, &key), 0u);
  EXPECT_EQ(std::vector<ULONG>(found, found + 3), (std::vector<ULONG>{7, 8, 9}));
  key = 4;
  EXPECT_EQ(TreeNodeFind(found, tree, &key), 0u);
  EXPECT_EQ(std::vector<ULONG>(found, found + 3), (std::vector<ULONG>{0, 0, 0}));
}

// Passed to Visit through the user value, so it must outlive the traversal. The default stopAt of
// 0 matches none of the keys 1 to 7 and gives a full walk.
struct Visits {
  std::vector<LONG> keys;
  LONG stopAt = 0;  // the callback answers 1 at this key
};

ULONG APIENTRY Visit(USHORT keySize, PVOID key, USHORT dataSize, PVOID data, ULONG_PTR user) {
  auto* visits = reinterpret_cast<Visits*>(user);
  LONG k = 0;
  std::memcpy(&k, key, sizeof k);
  ULONG d = 0;
  std::memcpy(&d, data, sizeof d);
  EXPECT_EQ(keySize, 4);
  EXPECT_EQ(dataSize, 4);
  // The test stores ten times the key as data, so this catches a key handed over with another
  // node's data.
  EXPECT_EQ(d, ULONG(k) * 10);
  visits->keys.push_back(k);
  return k == visits->stopAt;
}

// A non-zero answer prunes rather than ends the walk: stopping at 2 leaves out 1 and 3 but goes on
// with 6, 5 and 7. TreeTraverse returns 0 in these cases too, and 1 when it gets no callback.
TEST_F(TreeTest, TraversalGoesNodeLeftRightAndSkipsTheSubtreesOfANonZeroAnswer) {
  struct Case {
    LONG stopAt;
    std::vector<LONG> visited;
  } cases[] = {
      {0, {4, 2, 1, 3, 6, 5, 7}}, {4, {4}},  // non-zero at the root: called once
      {2, {4, 2, 6, 5, 7}},       {6, {4, 2, 1, 3, 6}},
      {1, {4, 2, 1, 3, 6, 5, 7}},
  };
  PTREEHEADER tree = Make();
  // Ascending insertion of 1 to 7 balances to 4(2(1,3),6(5,7)), the tree from which the expected
  // orders are read.
  for (LONG key = 1; key <= 7; ++key) Insert(tree, key, ULONG(key) * 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopAt);
    auto visits = std::make_unique<Visits>();
    visits->stopAt = c.stopAt;
    EXPECT_EQ(TreeTraverse(tree, Visit, reinterpret_cast<ULONG_PTR>(visits.get())), 0u);
    EXPECT_EQ(visits->keys, c.visited);
  }
  EXPECT_EQ(TreeTraverse(tree, nullptr, 0), 1u);
}

// What a traversal callback tries on the tree it is called for, at every node.
enum class Change { kDeleteVisited, kDeleteOther, kInsert, kDestroy, kNestedWalk };

// Shared by the outer walk and the walks nested in it, so keys holds the visits of both in the
// order they happen.
struct Meddler {
  PTREEHEADER tree;
  Change change;
  std::vector<LONG> keys;      // visited
  std::vector<ULONG> answers;  // of the changes tried
  int depth = 0;
};

ULONG APIENTRY Meddle(USHORT, PVOID key, USHORT, PVOID, ULONG_PTR user) {
  auto* m = reinterpret_cast<Meddler*>(user);
  LONG k = 0;
  std::memcpy(&k, key, sizeof k);
  m->keys.push_back(k);
  // Visits of a nested walk are only recorded. Without this return each of them would start
  // another walk and the recursion would not end.
  if (m->depth > 0) return 0;
  // A node other than the visited one in every case: 1, or 7 while 1 itself is visited.
  LONG other = k == 1 ? 7 : 1;
  ULONG data = 99;
  LONG added = 100 + k;
  switch (m->change) {
    case Change::kDeleteVisited:
      m->answers.push_back(TreeNodeDelete(m->tree, &k));
      break;
    case Change::kDeleteOther:
      m->answers.push_back(TreeNodeDelete(m->tree, &other));
      break;
    case Change::kInsert:
      m->answers.push_back(TreeNodeInsert(m->tree, &added, &data));
      break;
    case Change::kDestroy:
      m->answers.push_back(TreeDestroy(m->tree));
      break;
    case Change::kNestedWalk:
      // Reading is allowed, and the outer walk still holds changes off once the inner one ends.
      ++m->depth;
      m->answers.push_back(TreeTraverse(m->tree, Meddle, user));
      --m->depth;
      // The refusal, 1, is recorded as 0, so that both answers of a nested walk, the traversal's
      // and this one, can be compared with the single expected value 0.
      m->answers.push_back(TreeNodeDelete(m->tree, &k) == 1 ? 0 : 1);
      break;
  }
  return 0;
}

// Each refused change must leave the walk, the shape and the data as they were. With nested walks,
// every one of the 7 outer visits is followed by a full inner walk, so 7 + 7 * 7 = 56 keys are
// recorded and 14 answers given.
TEST_F(TreeTest, ACallbackCannotChangeTheTreeItWalks) {
  const std::vector<LONG> preOrder = {4, 2, 1, 3, 6, 5, 7};
  struct Case {
    Change change;
    ULONG answer;  // of every change tried
  } cases[] = {
      {Change::kDeleteVisited, 1}, {Change::kDeleteOther, 1}, {Change::kInsert, 1},
      {Change::kDestroy, 1},       {Change::kNestedWalk, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.change));
    PTREEHEADER tree = Make();
    for (LONG key = 1; key <= 7; ++key) Insert(tree, key, ULONG(key) * 10);
    Meddler m{tree, c.change, {}, {}};
    EXPECT_EQ(TreeTraverse(tree, Meddle, reinterpret_cast<ULONG_PTR>(&m)), 0u);
    ASSERT_FALSE(m.answers.empty());
    EXPECT_EQ(m.answers, std::vector<ULONG>(m.answers.size(), c.answer));
    std::vector<LONG> visited;
    for (LONG key : preOrder) {
      visited.push_back(key);
      if (c.change == Change::kNestedWalk)
        visited.insert(visited.end(), preOrder.begin(), preOrder.end());
    }
    EXPECT_EQ(m.keys, visited);
    EXPECT_EQ(Shape(tree->root), "4(2(1,3),6(5,7))");
    for (LONG key = 1; key <= 7; ++key) EXPECT_EQ(Find(tree, key), ULONG(key) * 10);
    // Once the walk is over the tree takes changes again.
    EXPECT_EQ(Delete(tree, 4), 0u);
    EXPECT_EQ(Insert(tree, 8, 80), 0u);
    // Deleting 4 puts 5 at the root and leaves 6 with only 7 on its right. Inserting 8 below 7
    // makes 6 lean by two, and a left rotation lifts 7 over 6 and 8.
    EXPECT_EQ(Shape(tree->root), "5(2(1,3),7(6,8))");
  }
}

TEST_F(TreeTest, IsEmptyWhenNewAndAfterEveryNodeIsDeleted) {
  PTREEHEADER tree = Make();
  EXPECT_EQ(TreeIsEmpty(tree), 1u);
  for (LONG key : {4, 1, 9, 7}) Insert(tree, key, 1);
  EXPECT_EQ(TreeIsEmpty(tree), 0u);
  // The order takes nodes of different kinds: 9 has a left child, 4 then has two children, 7 has
  // one again, and 1 is the last node.
  for (LONG key : {9, 4, 7, 1}) EXPECT_EQ(Delete(tree, key), 0u);
  EXPECT_EQ(TreeIsEmpty(tree), 1u);
  EXPECT_EQ(tree->root, nullptr);
}

// A missing tree or argument answers 1. For TreeIsEmpty that is the same value as for an empty
// tree, so its result does not tell the two apart.
TEST_F(TreeTest, AnEmptyTreePointerOrArgumentFails) {
  LONG key = 1;
  ULONG data = 0xDEADBEEF;
  EXPECT_EQ(TreeNodeInsert(nullptr, &key, &data), 1u);
  EXPECT_EQ(TreeNodeFind(&data, nullptr, &key), 1u);
  EXPECT_EQ(TreeNodeDelete(nullptr, &key), 1u);
  EXPECT_EQ(TreeTraverse(nullptr, Visit, 0), 1u);
  EXPECT_EQ(TreeIsEmpty(nullptr), 1u);
  EXPECT_EQ(TreeDestroy(nullptr), 1u);
  // A find without a tree must not clear the buffer, unlike a find of an absent key.
  EXPECT_EQ(data, 0xDEADBEEFu);

  PTREEHEADER tree = Make();
  EXPECT_EQ(TreeNodeInsert(tree, nullptr, &data), 1u);
  EXPECT_EQ(TreeNodeInsert(tree, &key, nullptr), 1u);
  // The two refused insertions must not have left a node behind.
  EXPECT_EQ(TreeIsEmpty(tree), 1u);
  EXPECT_EQ(TreeNodeFind(nullptr, tree, &key), 1u);
  EXPECT_EQ(TreeNodeFind(&data, tree, nullptr), 1u);
  EXPECT_EQ(TreeNodeDelete(tree, nullptr), 1u);
}

// The rows sit on both sides of the limits: LONG is refused at 3 bytes and accepted at 4, while
// BYTES and STRING are refused at 0 and accepted at 1.
TEST_F(TreeTest, RefusesKeySizesTooSmallForTheKeyType) {
  struct Case {
    BYTE keyType;
    USHORT keySize;
    bool created;
  } cases[] = {
      {LIST_KEY_LONG, 3, false},  {LIST_KEY_LONG, 4, true},    {LIST_KEY_ULONG, 0, false},
      {LIST_KEY_FLOAT, 2, false}, {LIST_KEY_FLOAT, 4, true},   {31, 3, false},
      {LIST_KEY_SHORT, 1, false}, {LIST_KEY_USHORT, 2, true},  {LIST_KEY_BYTES, 0, false},
      {LIST_KEY_BYTES, 1, true},  {LIST_KEY_STRING, 0, false}, {LIST_KEY_STRING, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.keyType) << " " << c.keySize);
    EXPECT_EQ(Make(c.keyType, c.keySize) != nullptr, c.created);
  }
}

TEST_F(TreeTest, AStringKeyIsReadUpToItsEndAndMustFit) {
  PTREEHEADER tree = Make(LIST_KEY_STRING, 16);
  ULONG data = 1;
  // The allocation holds just the letter and its terminator, so copying the full key size of 16
  // bytes from it would read beyond its end.
  auto shortKey = std::make_unique<char[]>(2);
  std::memcpy(shortKey.get(), "b", 2);
  ASSERT_EQ(TreeNodeInsert(tree, shortKey.get(), &data), 0u);
  // Sixteen characters need 17 bytes with the terminator, one more than the key size.
  std::string tooLong(16, 'a');
  EXPECT_EQ(TreeNodeInsert(tree, tooLong.data(), &data), 1u);
  EXPECT_EQ(tree->root->pLeft, nullptr);
  EXPECT_EQ(tree->root->pRight, nullptr);
  // Cleared so that the 1 expected below can only come from the tree.
  data = 0;
  EXPECT_EQ(TreeNodeFind(&data, tree, shortKey.get()), 0u);
  EXPECT_EQ(data, 1u);
}

TEST_F(TreeTest, DestroyReleasesATreeThatStillHoldsNodes) {
  PTREEHEADER tree = Make(LIST_KEY_ULONG, 4, 100);
  std::vector<char> data(100, 'd');
  for (ULONG key = 0; key < 50; ++key) ASSERT_EQ(TreeNodeInsert(tree, &key, data.data()), 0u);
  // The test destroys the tree itself, so TearDown must no longer know it.
  Forget(tree);
  // The sanitizer build's leak check sees a node that was not released.
  EXPECT_EQ(TreeDestroy(tree), 0u);
}

// ---- Randomised comparison with std::multimap ----

struct Record {
  ULONG id;
  // Holds the complement of id, so a partly copied or mixed-up record is noticed. Ids start at 1,
  // which leaves a record of two zeros to mean that nothing was found.
  ULONG check;
};

template <typename Kind>
class TreeDifferentialTest : public VimbDesktopTest {};

TYPED_TEST_SUITE(TreeDifferentialTest, AllKeyKinds, KeyKindName);

struct Walk {
  std::vector<ULONG> ids;
  ULONG skipEvery = 0;  // the callback answers non-zero at ids divisible by it
};

ULONG APIENTRY RecordVisit(USHORT, PVOID, USHORT dataSize, PVOID data, ULONG_PTR user) {
  auto* walk = reinterpret_cast<Walk*>(user);
  Record record{};
  std::memcpy(&record, data, std::min<size_t>(dataSize, sizeof record));
  walk->ids.push_back(record.id);
  // The first test keeps a skipEvery of 0 from becoming a division by zero, and makes it mean a
  // walk without skipping.
  return walk->skipEvery && record.id % walk->skipEvery == 0;
}

// The pre-order that TreeTraverse must follow, read off the tree's own links.
void PreOrder(const TreeCell* cell, ULONG skipEvery, std::vector<ULONG>* ids) {
  if (!cell) return;
  Record record{};
  std::memcpy(&record, cell->pData, sizeof record);
  ids->push_back(record.id);
  // Must stay the same condition as in RecordVisit, since the two orders are compared element by
  // element.
  if (skipEvery && record.id % skipEvery == 0) return;
  PreOrder(cell->pLeft, skipEvery, ids);
  PreOrder(cell->pRight, skipEvery, ids);
}

// Each step applies one random operation to the tree and to the model, then checks the whole tree.
// The model maps keys to record ids, and keyOf maps an id back to its key, because the checks read
// ids out of the nodes.
TYPED_TEST(TreeDifferentialTest, AgreesWithStdMultimapAndStaysBalanced) {
  using Kind = TypeParam;
  using Value = typename Kind::Value;
  // A fixed seed for each key type repeats the same sequence on every run, so a reported step
  // number can be reached again.
  std::mt19937 rng(4711 + Kind::kType);
  PTREEHEADER tree = TreeCreate(Kind::kType, Kind::kSize, sizeof(Record));
  ASSERT_NE(tree, nullptr);
  std::multimap<Value, ULONG> model;
  std::map<ULONG, Value> keyOf;
  ULONG nextId = 1;

  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    // Of the 20 values, 0 to 8 insert, 9 to 13 only find, 14 to 18 find and then delete, and 19
    // walks the tree.
    unsigned op = rng() % 20;
    Value key = Kind::Random(rng);
    std::vector<uint8_t> keyBytes = Kind::Encode(key, rng);
    auto [first, last] = model.equal_range(key);
    if (op < 9) {
      Record record{nextId, ~nextId};
      ASSERT_EQ(TreeNodeInsert(tree, keyBytes.data(), &record), 0u);
      model.emplace(key, nextId);
      keyOf[nextId++] = key;
    } else if (op < 19) {
      // A deletion takes out the node that a find reaches: the first equal one on the way down.
      Record found{1, 1};
      ASSERT_EQ(TreeNodeFind(&found, tree, keyBytes.data()), 0u);
      if (first == last) {
        ASSERT_EQ(found.id, 0u);
        ASSERT_EQ(found.check, 0u);
      } else {
        ASSERT_EQ(found.check, ~found.id);
        // Several records may share the key, and the model cannot tell which one lies nearest the
        // root. Any of them is accepted, and a deletion then removes exactly that one from the
        // model.
        auto match = std::find_if(first, last, [&](const auto& e) { return e.second == found.id; });
        ASSERT_NE(match, last) << "found data of another key";
        if (op >= 14) {
          model.erase(match);
          keyOf.erase(found.id);
        }
      }
      // This also runs for absent keys, where the deletion must answer 0 and leave the tree as it
      // was.
      if (op >= 14) {
        ASSERT_EQ(TreeNodeDelete(tree, keyBytes.data()), 0u);
      }
    } else {
      Walk walk;
      // Half of the walks skip nothing; the others skip below ids divisible by a number from 3 to
      // 7.
      walk.skipEvery = rng() % 2 ? 0 : 3 + rng() % 5;
      ASSERT_EQ(TreeTraverse(tree, RecordVisit, reinterpret_cast<ULONG_PTR>(&walk)), 0u);
      std::vector<ULONG> expected;
      PreOrder(tree->root, walk.skipEvery, &expected);
      ASSERT_EQ(walk.ids, expected);
      if (!walk.skipEvery) {
        // The expected order comes from the tree's own links, so the number of visits is compared
        // with the model as an independent check.
        ASSERT_EQ(walk.ids.size(), model.size());
      }
    }

    std::vector<ULONG> inOrder;
    CheckBalanced(tree->root, &inOrder);
    // CheckBalanced reports without stopping, so this ends the test at the first bad step instead
    // of repeating the failure in the following ones.
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_EQ(inOrder.size(), model.size());
    for (size_t i = 1; i < inOrder.size(); ++i)
      ASSERT_FALSE(keyOf.at(inOrder[i]) < keyOf.at(inOrder[i - 1])) << "out of order at " << i;
    // Both lists are sorted because the order among records of equal keys is not compared, only
    // that the same records are present.
    std::vector<ULONG> ids = inOrder, expectedIds;
    for (const auto& entry : model) expectedIds.push_back(entry.second);
    std::sort(ids.begin(), ids.end());
    std::sort(expectedIds.begin(), expectedIds.end());
    ASSERT_EQ(ids, expectedIds);
    ASSERT_EQ(TreeIsEmpty(tree), model.empty() ? 1u : 0u);
  }
  EXPECT_EQ(TreeDestroy(tree), 0u);
}

}  // namespace
}  // namespace vimb::test
