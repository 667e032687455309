// The linked list: its edge cases, the keys it refuses, and a randomised comparison with
// std::list over every key type and insertion mode.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "key_kinds.h"
#include "vimb_desktop_test.h"

namespace vimb::test {
namespace {

// Lists created through Make are remembered and destroyed in TearDown, so a test that an assertion
// ends early still releases them. A test that destroys such a list itself must call Forget first,
// or TearDown would destroy it a second time.
class ListTest : public VimbDesktopTest {
 protected:
  void TearDown() override {
    for (PLISTHEADER list : lists_) ListDestroy(list);
    VimbDesktopTest::TearDown();
  }
  PLISTHEADER Make(BYTE mode, BYTE keyType = LIST_KEY_ULONG, USHORT keySize = 4,
                   USHORT dataSize = 4) {
    PLISTHEADER list = ListCreate(mode, keyType, keySize, dataSize);
    // A refused creation gives null, which is not remembered but is still returned for the test to
    // check.
    if (list) lists_.push_back(list);
    return list;
  }
  // A list handed to ListDestroy by the test itself.
  void Forget(PLISTHEADER list) { std::erase(lists_, list); }

  // The key and data are parameters that end with this call, so the tests rely on the list keeping
  // its own copies of both.
  static ULONG Add(PLISTHEADER list, ULONG key, ULONG data) { return ListAdd(list, &key, &data); }
  static ULONG Find(PLISTHEADER list, ULONG key) { return ListFind(list, &key); }
  // The data of the nodes from the head.
  static std::vector<ULONG> Contents(PLISTHEADER list) {
    std::vector<ULONG> data;
    // Follows the links directly instead of using the list's calls, so the cursor stays where the
    // test left it.
    for (PLISTCELL cell = list->head; cell; cell = cell->pNext) {
      ULONG value = 0;
      std::memcpy(&value, cell->pData, sizeof value);
      data.push_back(value);
    }
    return data;
  }

 private:
  std::vector<PLISTHEADER> lists_;
};

// Preloaded into a buffer before a call that should fail: if it is still there afterwards, the
// call wrote nothing.
constexpr ULONG kUntouched = 0xDEADBEEF;

// The return values read in two ways: pop, query and remove answer 1 for failure and 0 for
// success, while ListIsEmpty answers 1 for an empty list.
TEST_F(ListTest, AFreshListIsEmptyAndGivesNothing) {
  PLISTHEADER list = Make(LIST_ADD_BACK);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ListIsEmpty(list), 1u);
  ULONG buffer = kUntouched;
  EXPECT_EQ(ListPop(&buffer, list), 1u);
  EXPECT_EQ(buffer, kUntouched);
  EXPECT_EQ(ListQuery(&buffer, list), 1u);
  EXPECT_EQ(buffer, kUntouched);
  EXPECT_EQ(ListRemove(nullptr, list), 1u);
  EXPECT_EQ(list->position, 0);
  EXPECT_EQ(list->current, nullptr);
}

// Pops take from the head. After adding X, Y and Z, the front and stack modes both give Z, Y, X,
// and only the back mode gives them in the order of adding.
TEST_F(ListTest, TheInsertionModeDecidesTheOrderOfPops) {
  struct Case {
    BYTE mode;
    std::vector<ULONG> pops;
  } cases[] = {
      {LIST_ADD_FRONT, {'Z', 'Y', 'X'}},
      {LIST_ADD_BACK, {'X', 'Y', 'Z'}},
      {LIST_ADD_STACK, {'Z', 'Y', 'X'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    PLISTHEADER list = Make(c.mode);
    for (ULONG data : {ULONG('X'), ULONG('Y'), ULONG('Z')}) ASSERT_EQ(Add(list, data, data), 0u);
    EXPECT_EQ(ListIsEmpty(list), 0u);
    std::vector<ULONG> pops;
    ULONG buffer = 0;
    while (ListPop(&buffer, list) == 0) pops.push_back(buffer);
    EXPECT_EQ(pops, c.pops);
    // The loop above ended on a failed pop. The buffer is reloaded to show that a further one
    // leaves it alone.
    buffer = kUntouched;
    EXPECT_EQ(ListPop(&buffer, list), 1u);
    EXPECT_EQ(buffer, kUntouched);
    EXPECT_EQ(ListIsEmpty(list), 1u);
  }
}

TEST_F(ListTest, KeepsAStackOfWindowHandlesWithoutKeys) {
  // The window finder's use: key type ULONG with key size 0, so no key is ever read.
  PLISTHEADER list = Make(LIST_ADD_STACK, LIST_KEY_ULONG, 0, sizeof(HWND));
  ASSERT_NE(list, nullptr);
  // A null key is accepted here only because the key size is 0; a list with keys refuses it.
  for (HWND hwnd : {HWND(0x10001), HWND(0x20002), HWND(0x30003)})
    ASSERT_EQ(ListAdd(list, nullptr, &hwnd), 0u);
  EXPECT_EQ(list->head->pKey, nullptr);
  // A list without keys matches nothing, and the cursor stays at the head.
  HWND probe = HWND(0x20002);
  EXPECT_EQ(ListFind(list, &probe), 1u);
  std::vector<HWND> popped;
  HWND hwnd = NULLHANDLE;
  while (ListPop(&hwnd, list) == 0) popped.push_back(hwnd);
  EXPECT_EQ(popped, (std::vector<HWND>{HWND(0x30003), HWND(0x20002), HWND(0x10001)}));
}

TEST_F(ListTest, AFailedFindPutsTheCursorBackAtTheHead) {
  PLISTHEADER list = Make(LIST_ADD_BACK);
  for (ULONG i = 1; i <= 3; ++i) Add(list, i, 100 + i);
  // Positions count from 0, so key 3, the third node, stands at 2.
  ASSERT_EQ(Find(list, 3), 0u);
  EXPECT_EQ(list->position, 2);
  ULONG buffer = 0;
  EXPECT_EQ(ListQuery(&buffer, list), 0u);
  EXPECT_EQ(buffer, 103u);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{101, 102, 103}));  // a query changes nothing

  EXPECT_EQ(Find(list, 9), 1u);
  EXPECT_EQ(list->position, 0);
  buffer = kUntouched;
  EXPECT_EQ(ListQuery(&buffer, list), 1u);
  EXPECT_EQ(buffer, kUntouched);
  // After the failed find there is no current node, so the query above fails. Remove instead falls
  // back to the position, which is 0, and takes out the head with data 101.
  EXPECT_EQ(ListRemove(nullptr, list), 0u);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{102, 103}));
}

// Equal keys are allowed and stay separate nodes. The front list holds 3, 2, 1 and the back list
// 1, 2, 3, so the same search for key 7 gives 3 in one and 1 in the other.
TEST_F(ListTest, FindStopsAtTheFirstMatchFromTheHead) {
  PLISTHEADER front = Make(LIST_ADD_FRONT);
  PLISTHEADER back = Make(LIST_ADD_BACK);
  for (ULONG data : {1, 2, 3}) {
    Add(front, 7, data);
    Add(back, 7, data);
  }
  ULONG buffer = 0;
  ASSERT_EQ(Find(front, 7), 0u);
  ListQuery(&buffer, front);
  EXPECT_EQ(buffer, 3u);  // the most recently added
  ASSERT_EQ(Find(back, 7), 0u);
  ListQuery(&buffer, back);
  EXPECT_EQ(buffer, 1u);
  EXPECT_EQ(back->position, 0);
}

TEST_F(ListTest, KeysMatchByTheirKeyType) {
  struct Case {
    const char* name;
    BYTE keyType;
    USHORT keySize;
    std::vector<uint8_t> stored, given;
    // The expected return value of ListFind, so 0 means that the keys match and 1 that they do
    // not.
    ULONG found;
  };
  auto bytes = [](auto value) { return BytesOf(value, sizeof value); };
  auto text = [](const std::string& s) {
    // The extra byte takes in the terminating NUL, which a string key needs to mark its end.
    return std::vector<uint8_t>(s.c_str(), s.c_str() + s.size() + 1);
  };
  // Zero and minus zero differ in their bits, so these pairs match only if the keys are compared
  // as floats rather than as bytes. In the six-byte LONG key the last two bytes differ and must
  // not count.
  const Case cases[] = {
      {"string shorter than stored", LIST_KEY_STRING, 8, text("abcd"), text("abc"), 1},
      {"string longer than stored", LIST_KEY_STRING, 8, text("abc"), text("abcd"), 1},
      {"equal strings", LIST_KEY_STRING, 8, text("abc"), text("abc"), 0},
      {"float zero and minus zero", LIST_KEY_FLOAT, 4, bytes(0.0f), bytes(-0.0f), 0},
      {"other key types compare as floats", 200, 4, bytes(-0.0f), bytes(0.0f), 0},
      {"floats that differ", LIST_KEY_FLOAT, 4, bytes(1.0f), bytes(1.5f), 1},
      {"bytes all compared", LIST_KEY_BYTES, 3, {1, 2, 3}, {1, 2, 4}, 1},
      {"equal bytes", LIST_KEY_BYTES, 3, {1, 2, 3}, {1, 2, 3}, 0},
      {"long", LIST_KEY_LONG, 4, bytes(int32_t(-5)), bytes(int32_t(-5)), 0},
      {"long beyond its four bytes", LIST_KEY_LONG, 6, {1, 0, 0, 0, 9, 9}, {1, 0, 0, 0, 7, 7}, 0},
      {"short", LIST_KEY_SHORT, 2, bytes(int16_t(-2)), bytes(int16_t(-3)), 1},
      {"ushort", LIST_KEY_USHORT, 2, bytes(uint16_t(0xFFFF)), bytes(uint16_t(0xFFFF)), 0},
      {"ulong", LIST_KEY_ULONG, 4, bytes(0x80000000u), bytes(0x80000001u), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PLISTHEADER list = Make(LIST_ADD_BACK, c.keyType, c.keySize);
    ASSERT_NE(list, nullptr);
    ULONG data = 42;
    ASSERT_EQ(ListAdd(list, const_cast<uint8_t*>(c.stored.data()), &data), 0u);
    EXPECT_EQ(ListFind(list, const_cast<uint8_t*>(c.given.data())), c.found);
  }
}

// LONG, ULONG, FLOAT and unknown key types need at least four bytes, SHORT and USHORT two, and
// BYTES and STRING one, since a shorter key could not hold the value to be compared. Size 0 passes
// even for LONG, because such a list has no keys to read.
TEST_F(ListTest, RefusesKeySizesTooSmallForTheKeyTypeAndUnknownModes) {
  struct Case {
    BYTE mode, keyType;
    USHORT keySize;
    bool created;
  } cases[] = {
      {LIST_ADD_BACK, LIST_KEY_LONG, 3, false},
      {LIST_ADD_BACK, LIST_KEY_LONG, 4, true},
      {LIST_ADD_BACK, LIST_KEY_ULONG, 2, false},
      {LIST_ADD_BACK, LIST_KEY_FLOAT, 3, false},
      {LIST_ADD_BACK, 77, 2, false},
      {LIST_ADD_BACK, 77, 4, true},
      {LIST_ADD_BACK, LIST_KEY_SHORT, 1, false},
      {LIST_ADD_BACK, LIST_KEY_USHORT, 2, true},
      {LIST_ADD_BACK, LIST_KEY_BYTES, 1, true},
      {LIST_ADD_BACK, LIST_KEY_STRING, 1, true},
      {LIST_ADD_BACK, LIST_KEY_LONG, 0, true},  // no keys at all
      {3, LIST_KEY_ULONG, 4, false},
      {255, LIST_KEY_ULONG, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.keyType) << " " << c.keySize);
    EXPECT_EQ(Make(c.mode, c.keyType, c.keySize) != nullptr, c.created);
  }
}

TEST_F(ListTest, AStringKeyIsReadUpToItsEndAndMustFit) {
  PLISTHEADER list = Make(LIST_ADD_BACK, LIST_KEY_STRING, 32);
  ULONG data = 1;
  // The key's own buffer is just large enough: a copy of 32 bytes would read past it.
  auto shortKey = std::make_unique<char[]>(3);
  std::memcpy(shortKey.get(), "ab", 3);
  ASSERT_EQ(ListAdd(list, shortKey.get(), &data), 0u);
  EXPECT_EQ(ListFind(list, shortKey.get()), 0u);

  // The key size of 32 includes the NUL: 31 characters fill it exactly, while 32 would need 33
  // bytes and are refused.
  std::string fits(31, 'x'), tooLong(32, 'x');
  EXPECT_EQ(ListAdd(list, fits.data(), &data), 0u);
  EXPECT_EQ(ListAdd(list, tooLong.data(), &data), 1u);
  EXPECT_EQ(Contents(list).size(), 2u);
  EXPECT_EQ(ListFind(list, fits.data()), 0u);
  // The two-character key added first stands at 0 and the refused key left no node, so this one
  // stands at 1.
  EXPECT_EQ(list->position, 1);
  // The overlong key must not match the stored one, although its first 31 characters are the same.
  EXPECT_EQ(ListFind(list, tooLong.data()), 1u);
}

TEST_F(ListTest, RemoveTakesOutTheNodeAtThePosition) {
  PLISTHEADER list = Make(LIST_ADD_BACK);
  for (ULONG i = 1; i <= 4; ++i) Add(list, i, i);
  // A fresh cursor is the head.
  EXPECT_EQ(ListRemove(nullptr, list), 0u);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{2, 3, 4}));

  // The list is now 2, 3, 4, so key 3 is found at position 1. Removing it leaves 2, 4 with the
  // position still 1, which is where 4 now stands.
  ASSERT_EQ(Find(list, 3), 0u);
  // The first argument is an address that cannot be read or written, so the call succeeds only if
  // it leaves that argument alone.
  EXPECT_EQ(ListRemove(reinterpret_cast<PVOID>(0x1234), list), 0u);
  EXPECT_EQ(list->current, nullptr);
  EXPECT_EQ(list->position, 1);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{2, 4}));
  // The position stays: the node now standing there goes next, then nothing is left there.
  EXPECT_EQ(ListRemove(nullptr, list), 0u);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{2}));
  // One node is left, at 0, while the position is still 1. The removal fails instead of falling
  // back to the head.
  EXPECT_EQ(ListRemove(nullptr, list), 1u);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{2}));
}

// A found node takes precedence over the stored position. Going by the old position 1 would remove
// 3 instead of 2, because the node added in front moved them all back by one. Remove also brings
// the position up to date, to 2.
TEST_F(ListTest, RemoveTakesOutTheFoundNodeAfterNodesWereAddedInFront) {
  PLISTHEADER list = Make(LIST_ADD_FRONT);
  for (ULONG i = 1; i <= 3; ++i) Add(list, i, i);  // 3 2 1
  ASSERT_EQ(Find(list, 2), 0u);
  EXPECT_EQ(list->position, 1);
  Add(list, 4, 4);  // 4 3 2 1: the found node now stands at 2
  EXPECT_EQ(ListRemove(nullptr, list), 0u);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{4, 3, 1}));
  EXPECT_EQ(list->position, 2);
}

TEST_F(ListTest, PopResetsTheCursor) {
  PLISTHEADER list = Make(LIST_ADD_BACK);
  for (ULONG i = 1; i <= 3; ++i) Add(list, i, i);
  ASSERT_EQ(Find(list, 3), 0u);
  ULONG buffer = 0;
  // The pop takes the head, 1, and not the found node 3. It still clears the cursor, so the query
  // below has nothing to give although node 3 remains.
  ASSERT_EQ(ListPop(&buffer, list), 0u);
  EXPECT_EQ(buffer, 1u);
  EXPECT_EQ(list->current, nullptr);
  EXPECT_EQ(list->position, 0);
  EXPECT_EQ(ListQuery(&buffer, list), 1u);
  // Without a buffer nothing is taken.
  EXPECT_EQ(ListPop(nullptr, list), 1u);
  EXPECT_EQ(Contents(list), (std::vector<ULONG>{2, 3}));
}

// A data size of 0 is accepted when the list is created, and the refusal comes only when a node is
// added.
TEST_F(ListTest, AListWithoutDataAcceptsNoNode) {
  PLISTHEADER list = Make(LIST_ADD_BACK, LIST_KEY_ULONG, 4, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Add(list, 1, 1), 1u);
  EXPECT_EQ(ListIsEmpty(list), 1u);
}

TEST_F(ListTest, AnEmptyListPointerFailsEverywhere) {
  ULONG key = 1, buffer = kUntouched;
  EXPECT_EQ(ListAdd(nullptr, &key, &key), 1u);
  EXPECT_EQ(ListFind(nullptr, &key), 1u);
  EXPECT_EQ(ListQuery(&buffer, nullptr), 1u);
  EXPECT_EQ(ListPop(&buffer, nullptr), 1u);
  EXPECT_EQ(ListRemove(nullptr, nullptr), 1u);
  EXPECT_EQ(ListIsEmpty(nullptr), 1u);
  // Destroying a null list counts as success, unlike the calls above.
  EXPECT_EQ(ListDestroy(nullptr), 0u);
  EXPECT_EQ(buffer, kUntouched);

  PLISTHEADER list = Make(LIST_ADD_BACK);
  EXPECT_EQ(ListAdd(list, nullptr, &key), 1u);  // a list with keys needs one
  EXPECT_EQ(ListAdd(list, &key, nullptr), 1u);
  Add(list, 1, 1);
  // Sets a current node first, so that the last check can tell an untouched cursor from a cleared
  // one.
  ASSERT_EQ(Find(list, 1), 0u);
  EXPECT_EQ(ListFind(list, nullptr), 1u);
  EXPECT_NE(list->current, nullptr);  // a find without a key changes nothing
}

TEST_F(ListTest, DestroyReleasesAListThatStillHoldsNodes) {
  PLISTHEADER list = Make(LIST_ADD_BACK, LIST_KEY_STRING, 16, 64);
  // The buffer is as long as the list's data size, 64 bytes, because an add copies that many
  // whatever the key's length.
  std::vector<char> data(64, 'd');
  for (const char* key : {"one", "two", "three"})
    ASSERT_EQ(ListAdd(list, PVOID(key), data.data()), 0u);
  // This must come before ListDestroy, or TearDown would destroy the list again.
  Forget(list);
  // The sanitizer build's leak check sees a node that was not released.
  EXPECT_EQ(ListDestroy(list), 0u);
}

// ---- Randomised comparison with std::list ----

struct Record {
  ULONG id;
  // Both words follow from the id, so a record that was cut short or mixed with another can be
  // recognised from its own contents.
  ULONG check[2];
};

Record RecordOf(ULONG id) {
  // The product wraps around in 32 bits. Id 1 gives the check words 2654435761 and 4294967294.
  return {id, {id * 2654435761u, ~id}};
}

template <typename Kind>
class ListDifferentialTest : public VimbDesktopTest {};

TYPED_TEST_SUITE(ListDifferentialTest, AllKeyKinds, KeyKindName);

// The same random operations go to the list and to a std::list model, and after each step the
// nodes, the emptiness, the current node and the position must agree. The test creates and
// destroys its own lists.
TYPED_TEST(ListDifferentialTest, AgreesWithStdListInEveryMode) {
  using Kind = TypeParam;
  using Value = typename Kind::Value;
  struct Entry {
    Value key;
    Record data;
  };
  // Keys are equal when neither is less than the other, so 0.0 and -0.0 count as one key in the
  // model too.
  auto equivalent = [](const Value& a, const Value& b) { return !(a < b) && !(b < a); };

  for (BYTE mode : {LIST_ADD_FRONT, LIST_ADD_BACK, LIST_ADD_STACK}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(mode));
    // The fixed seed for each mode repeats the same steps in the next run, so the step number in a
    // failure can be found again.
    std::mt19937 rng(20240 + mode);
    PLISTHEADER list = ListCreate(mode, Kind::kType, Kind::kSize, sizeof(Record));
    ASSERT_NE(list, nullptr);
    std::list<Entry> model;
    ULONG currentId = 0;  // 0: no current node
    size_t position = 0;
    // Ids start at 1 and are not reused within a mode, which leaves 0 free for no current node and
    // lets an id stand for exactly one node.
    ULONG nextId = 1;

    for (int step = 0; step < 2000; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      // Of 20 values, 8 add, 5 find, 3 remove and 4 pop. Adds slightly outnumber the two ways of
      // taking nodes out, so the list tends to grow.
      unsigned op = rng() % 20;
      Value key = Kind::Random(rng);
      std::vector<uint8_t> keyBytes = Kind::Encode(key, rng);
      if (op < 8) {
        Record data = RecordOf(nextId++);
        ASSERT_EQ(ListAdd(list, keyBytes.data(), &data), 0u);
        // An add leaves the model's current node and position alone. In the front modes the
        // position may then be out of date, which is what the list is expected to show as well.
        if (mode == LIST_ADD_BACK) {
          model.push_back({key, data});
        } else {
          model.push_front({key, data});
        }
      } else if (op < 13) {
        auto it = std::find_if(model.begin(), model.end(),
                               [&](const Entry& e) { return equivalent(e.key, key); });
        ULONG found = ListFind(list, keyBytes.data());
        Record data{};
        if (it == model.end()) {
          ASSERT_EQ(found, 1u);
          currentId = 0;
          position = 0;
          // A failed find must also drop the node found earlier, so a query has nothing to return.
          EXPECT_EQ(ListQuery(&data, list), 1u);
        } else {
          ASSERT_EQ(found, 0u);
          currentId = it->data.id;
          position = size_t(std::distance(model.begin(), it));
          ASSERT_EQ(ListQuery(&data, list), 0u);
          EXPECT_EQ(std::memcmp(&data, &it->data, sizeof data), 0);
        }
      } else if (op < 16) {
        auto it = model.begin();
        // The current node is looked up by id because nodes added in front may have moved it. The
        // loop ends because removing or popping a node clears currentId, so a nonzero id is still
        // in the model.
        if (currentId) {
          while (it->data.id != currentId) ++it;
          position = size_t(std::distance(model.begin(), it));
        } else {
          // Without a current node the position decides. It may lie past the last node, so it is
          // limited to the size, which gives the end and means that nothing is removed.
          std::advance(it, std::min(position, model.size()));
        }
        ULONG removed = ListRemove(nullptr, list);
        ASSERT_EQ(removed, it == model.end() ? 1u : 0u);
        if (it != model.end()) model.erase(it);
        // Only the current node is cleared. The position stays, so a second remove takes the node
        // that moved into the gap.
        currentId = 0;
      } else {
        // Id 0 belongs to no node, so on an empty list the buffer must still hold this record
        // after the failed pop.
        Record data = RecordOf(0);
        ULONG popped = ListPop(&data, list);
        ASSERT_EQ(popped, model.empty() ? 1u : 0u);
        Record expected = model.empty() ? RecordOf(0) : model.front().data;
        EXPECT_EQ(std::memcmp(&data, &expected, sizeof data), 0);
        if (!model.empty()) model.pop_front();
        currentId = 0;
        // Unlike a remove, a pop also puts the position back to the head.
        position = 0;
      }

      std::vector<ULONG> ids, expectedIds;
      for (PLISTCELL cell = list->head; cell; cell = cell->pNext) {
        Record data;
        std::memcpy(&data, cell->pData, sizeof data);
        // Rebuilds the record from its id alone and compares all its bytes, which checks the
        // stored data without asking the model.
        Record whole = RecordOf(data.id);
        ASSERT_EQ(std::memcmp(&data, &whole, sizeof data), 0);
        ids.push_back(data.id);
      }
      for (const Entry& e : model) expectedIds.push_back(e.data.id);
      ASSERT_EQ(ids, expectedIds);
      ASSERT_EQ(ListIsEmpty(list), model.empty() ? 1u : 0u);
      ULONG listCurrent = 0;
      // The id is the first member of Record, so copying only the first bytes of the data gives
      // it. Without a current node the value stays 0, as in the model.
      if (list->current) std::memcpy(&listCurrent, list->current->pData, sizeof listCurrent);
      ASSERT_EQ(listCurrent, currentId);
      ASSERT_EQ(list->position, position);
    }
    // The list usually still holds nodes here, so this also destroys filled lists of each key
    // type.
    EXPECT_EQ(ListDestroy(list), 0u);
  }
}

}  // namespace
}  // namespace vimb::test
