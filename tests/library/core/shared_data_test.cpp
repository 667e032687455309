// The library's shared data block: one block per desktop, however many threads and processes
// ask for it at once, and none when a block of another layout holds the name.
#include "core/shared_data.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vimb_desktop_test.h"

namespace {

using vimb::kSharedDataName;
using vimb::SharedData;
using vimb::SharedDataGet;

class SharedDataTest : public vimb::test::VimbDesktopTest {};

TEST_F(SharedDataTest, IsTheNamedBlockLaidOutOnce) {
  SharedData* data = SharedDataGet();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->header.magic, vimb::kSharedDataMagic);
  EXPECT_EQ(data->header.version, vimb::kSharedDataVersion);
  EXPECT_EQ(data->header.cb, vimb::kSharedDataBytes);
  EXPECT_EQ(data->header.ready, vimb::kSharedDataReady);

  PVOID named = nullptr;
  ASSERT_EQ(DosGetNamedSharedMem(&named, kSharedDataName, PAG_READ | PAG_WRITE), NO_ERROR);
  EXPECT_EQ(named, data);
  DosFreeMem(named);
  EXPECT_EQ(SharedDataGet(), data);
}

TEST_F(SharedDataTest, ThreadsAskingAtOnceGetOneBlock) {
  std::vector<SharedData*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = SharedDataGet(); });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (SharedData* data : seen) EXPECT_EQ(data, seen[0]);
}

TEST_F(SharedDataTest, ProcessesStartingAtOnceShareOneBlock) {
  // No process holds the block yet: the children race to create it, and the losers of the race
  // must take over the winner's block.
  std::vector<pid_t> children;
  for (int i = 0; i < 6; ++i) children.push_back(SpawnVimbChild({"shared_data_check"}));
  for (pid_t pid : children) {
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitVimbChild(pid), 0) << "child " << pid;
  }
}

TEST_F(SharedDataTest, ABlockOfAnotherLayoutIsNotUsed) {
  PVOID block = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&block, kSharedDataName, vimb::kSharedDataBytes,
                              PAG_READ | PAG_WRITE | PAG_COMMIT),
            NO_ERROR);
  auto* other = static_cast<SharedData*>(block);
  other->header = {vimb::kSharedDataMagic, vimb::kSharedDataVersion + 1, vimb::kSharedDataBytes,
                   vimb::kSharedDataReady};
  EXPECT_EQ(SharedDataGet(), nullptr);
  EXPECT_EQ(other->header.version, vimb::kSharedDataVersion + 1) << "the other block was changed";

  // Once the other block is gone, the next call creates the library's own.
  DosFreeMem(block);
  SharedData* data = SharedDataGet();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->header.version, vimb::kSharedDataVersion);
}

TEST_F(SharedDataTest, ReleaseGivesUpTheBlock) {
  ASSERT_NE(SharedDataGet(), nullptr);
  vimb::SharedDataRelease();
  PVOID named = nullptr;
  EXPECT_EQ(DosGetNamedSharedMem(&named, kSharedDataName, PAG_READ), ERROR_FILE_NOT_FOUND)
      << "the last reference was released, so the block must be gone";
  SharedData* again = SharedDataGet();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->header.ready, vimb::kSharedDataReady);
}

}  // namespace
