// The incremental loader: a file read into the caller's ring in pieces of 512 bytes, handed out
// from the read position that only the caller moves, and never more than the ring can hold.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "vimb_desktop_test.h"

namespace vimb::test {
namespace {

class FileBufferTest : public VimbDesktopTest {
 protected:
  // A file of printable bytes that tell their offsets apart.
  std::string MakeFile(const std::string& name, size_t size) {
    std::string content(size, ' ');
    std::mt19937 rng{unsigned(size)};
    for (char& c : content) c = char('!' + rng() % 90);
    folders.MakeFile(name, content);
    return content;
  }
  // The destination has room for exactly the capacity, so that a write past it shows.
  static std::unique_ptr<CHAR[]> Destination(USHORT capacity) {
    auto dest = std::make_unique<CHAR[]>(capacity);
    std::memset(dest.get(), '#', capacity);
    return dest;
  }

  void SetUp() override {
    VimbDesktopTest::SetUp();
    folders = FolderTree(ScratchFolder());
  }

  FolderTree folders;
};

TEST_F(FileBufferTest, LoadsAFileOfAThousandBytesInTwoCalls) {
  std::string content = MakeFile("thousand", 1000);
  std::string path = folders.Os2("thousand");
  FileRingBuffer ring{};
  auto dest = Destination(1024);

  ASSERT_EQ(FileBufferLoad(&ring, dest.get(), 1024, path.c_str()), 512);
  // All 512 bytes arrive, the NUL after them.
  EXPECT_EQ(std::string(dest.get()), content.substr(0, 512));
  EXPECT_EQ(ring.endOfFile, 0u);
  EXPECT_EQ(ring.fileOffset, 512u);
  EXPECT_EQ(ring.readPos, 0);

  ASSERT_EQ(FileBufferLoad(&ring, dest.get(), 1024, path.c_str()), 1000);
  EXPECT_EQ(std::string(dest.get()), content);
  EXPECT_EQ(ring.endOfFile, 1u);
  EXPECT_EQ(ring.writePos, 1000);

  ring.readPos = 1000;
  std::memset(dest.get(), '#', 1024);
  EXPECT_EQ(FileBufferLoad(&ring, dest.get(), 1024, path.c_str()), 0);
  EXPECT_EQ(dest[0], '#');
}

TEST_F(FileBufferTest, ReadsAFileLargerThanTheRingCompletelyAndInOrder) {
  std::string content = MakeFile("large", 23456);
  std::string path = folders.Os2("large");
  struct Case {
    USHORT capacity;
    size_t takeAtMost;  // bytes the caller consumes per call
  } cases[] = {{1024, 5000}, {1024, 100}, {512, 5000}, {5120, 5000}, {5120, 333}, {700, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " " << c.takeAtMost);
    FileRingBuffer ring{};
    auto dest = Destination(c.capacity);
    std::string loaded;
    for (int call = 0; call < 2000; ++call) {
      USHORT pending = FileBufferLoad(&ring, dest.get(), c.capacity, path.c_str());
      ASSERT_LT(pending, c.capacity);
      if (pending == 0) break;
      ASSERT_EQ(dest[pending], '\0');
      // What is pending always continues what the caller took before.
      ASSERT_EQ(std::string(dest.get(), pending), content.substr(loaded.size(), pending));
      size_t take = std::min<size_t>(pending, c.takeAtMost);
      loaded.append(dest.get(), take);
      ring.readPos = USHORT((ring.readPos + take) % c.capacity);
    }
    EXPECT_EQ(loaded.size(), content.size());
    EXPECT_TRUE(loaded == content);
    EXPECT_EQ(ring.endOfFile, 1u);
  }
}

TEST_F(FileBufferTest, ARingThatTheCallerDoesNotEmptyKeepsEveryByte) {
  std::string content = MakeFile("kept", 4000);
  std::string path = folders.Os2("kept");
  struct Case {
    USHORT capacity;
    std::vector<USHORT> pending;  // on consecutive calls that consume nothing
  } cases[] = {
      {1024, {512, 1023, 1023}},
      {512, {511, 511}},
      {1536, {512, 1024, 1024}},  // no piece is read while more than one is pending
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    FileRingBuffer ring{};
    auto dest = Destination(c.capacity);
    for (USHORT expected : c.pending) {
      ASSERT_EQ(FileBufferLoad(&ring, dest.get(), c.capacity, path.c_str()), expected);
      EXPECT_EQ(std::string(dest.get()), content.substr(0, expected));
    }
    EXPECT_EQ(ring.endOfFile, 0u);
  }
}

TEST_F(FileBufferTest, RefusesWhatItCannotServe) {
  std::string content = MakeFile("some", 100);
  std::string path = folders.Os2("some");
  folders.MakeFile("empty");
  struct Case {
    const char* what;
    USHORT capacity;
    USHORT readPos, writePos;
    std::string path;
  } cases[] = {
      {"no capacity", 0, 0, 0, path},
      {"a capacity beyond the ring", FILE_RING_SIZE + 1, 0, 0, path},
      {"a read position beyond the capacity", 512, 512, 0, path},
      {"a write position beyond the capacity", 512, 0, 600, path},
      {"a missing file", 512, 0, 0, folders.Os2("missing")},
      {"a directory", 512, 0, 0, folders.Os2()},
      {"an empty file", 512, 0, 0, folders.Os2("empty")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileRingBuffer ring{};
    ring.readPos = c.readPos;
    ring.writePos = c.writePos;
    CHAR dest[FILE_RING_SIZE + 1];
    std::memset(dest, '#', sizeof dest);
    EXPECT_EQ(FileBufferLoad(&ring, dest, c.capacity, c.path.c_str()), 0);
    EXPECT_EQ(dest[0], '#');
    EXPECT_EQ(ring.fileOffset, 0u);
  }
  FileRingBuffer ring{};
  CHAR dest[512];
  EXPECT_EQ(FileBufferLoad(nullptr, dest, 512, path.c_str()), 0);
  EXPECT_EQ(FileBufferLoad(&ring, nullptr, 512, path.c_str()), 0);
  EXPECT_EQ(FileBufferLoad(&ring, dest, 512, nullptr), 0);
  EXPECT_EQ(ring.fileOffset, 0u);
  // A full read of the whole file still works afterwards.
  EXPECT_EQ(FileBufferLoad(&ring, dest, 512, path.c_str()), 100);
  EXPECT_EQ(std::string(dest), content);
}

}  // namespace
}  // namespace vimb::test
