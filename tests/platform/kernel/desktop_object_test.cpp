// The shared memory objects of desktops: another user's object named like this user's desktop
// is neither joined nor in the way of making it; an object shorter than its header says, and a
// shared memory file system too small for the arena, give an error instead of a fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "kernel/desktop.h"
#include "kernel/process_table.h"
#include "support/output_child.h"

namespace pm {
namespace {

using test::OutputChild;

std::string Child() {
  const char* bin = std::getenv("PM_TEST_BIN");
  return std::string(bin && *bin ? bin : ".") + "/pm_test_child";
}

bool Exists(const std::string& file) {
  struct stat st {};
  return lstat(file.c_str(), &st) == 0;
}

// Removes the objects a test put into shared memory, whatever became of the test.
struct RemovedAtEnd {
  std::vector<std::string> files;
  ~RemovedAtEnd() {
    for (const std::string& f : files) unlink(f.c_str());
  }
};

// The other user makes a desktop of its own and gives its object the names of two desktops of
// this user. One of them this user then joins, the other one it makes.
TEST(DesktopOwnership, AnotherUsersObjectIsNeitherJoinedNorInTheWay) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  std::string suffix = std::to_string(getpid());
  std::string joined = "victim-join-" + suffix, made = "victim-make-" + suffix;
  RemovedAtEnd cleanup{{"/dev/shm" + ShmNameOf(joined), "/dev/shm" + ShmNameOf(made)}};
  auto other = std::make_unique<OutputChild>(
      Child(), std::vector<std::string>{"plant_desktop", std::to_string(getuid()), joined, made},
      test::EnvChanges{{"PM_DESKTOP", std::nullopt}});
  if (!other->WaitForOutput("planted /dev/shm/")) {
    int status = other->Wait();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become nobody";
    FAIL() << "the other user did not plant its object: " << other->Output();
  }
  ASSERT_TRUE(other->WaitForOutput("\n"));
  std::string object = other->Output().substr(std::strlen("planted "));
  cleanup.files.push_back(object.substr(0, object.find('\n')));

  OutputChild joiner(Child(), {"join_desktop", joined});
  ASSERT_TRUE(joiner.Started());
  joiner.Wait();
  EXPECT_NE(joiner.Output().find("refused " + std::to_string(ERROR_ACCESS_DENIED)),
            std::string::npos)
      << joiner.Output();
  EXPECT_NE(joiner.Output().find("belongs to user 65534, not to this user"), std::string::npos)
      << joiner.Output();

  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = made.c_str();
  options.cMegabytes = 16;
  testing::internal::CaptureStderr();
  APIRET rc = EmuCreateDesktop(&options);
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(rc, APIRET(NO_ERROR)) << said;
  EXPECT_NE(said.find("belongs to user 65534"), std::string::npos) << said;
  std::string ours = DesktopObjectName();
  cleanup.files.push_back("/dev/shm" + ours);
  EXPECT_NE(ours, ShmNameOf(made));
  OutputChild member(Child(), {"join_desktop", made});
  member.Wait();
  EXPECT_NE(member.Output().find("joined " + std::to_string(getpid())), std::string::npos)
      << member.Output();
  EXPECT_EQ(EmuEndDesktop(500), APIRET(NO_ERROR));
  EXPECT_FALSE(Exists("/dev/shm" + ours)) << "the desktop's object outlived it";
  EXPECT_TRUE(Exists("/dev/shm" + ShmNameOf(made))) << "the other user's object is not ours";
}

// An object of a desktop's name that has no header yet: its maker may still be writing it, or
// may have died before it did. Only the second is taken over.
TEST(DesktopMaking, AnObjectWithoutAHeaderIsTakenOverOnlyWhenItsMakerIsGone) {
  struct Case {
    const char* what;
    bool locked;      // its maker holds the object's lock, as a maker does from the start
    bool backdated;   // made a minute ago rather than a moment ago
    APIRET expected;  // what making the desktop then answers
  } cases[] = {
      {"its maker is still at it", true, true, ERROR_DUPLICATE_NAME},
      {"made a moment ago, before its maker could lock it", false, false, ERROR_DUPLICATE_NAME},
      {"its maker died before writing the header", false, true, NO_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "making-" + std::to_string(getpid());
    std::string file = "/dev/shm" + ShmNameOf(name);
    RemovedAtEnd cleanup{{file}};
    int maker = shm_open(ShmNameOf(name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(maker, 0);
    ASSERT_EQ(fchmod(maker, 0600), 0);
    if (c.locked) {
      ASSERT_EQ(flock(maker, LOCK_EX), 0);
    }
    if (c.backdated) {
      timespec times[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
      ASSERT_EQ(futimens(maker, times), 0);
    }
    if (!c.locked) close(maker);

    EMUDESKTOPOPTIONS options{};
    options.cb = sizeof options;
    options.pszName = name.c_str();
    options.cMegabytes = 16;
    APIRET rc = EmuCreateDesktop(&options);
    EXPECT_EQ(rc, c.expected);
    if (rc == NO_ERROR) {
      EXPECT_EQ(DesktopObjectName(), ShmNameOf(name));
      EXPECT_EQ(EmuEndDesktop(500), APIRET(NO_ERROR));
    } else {
      EXPECT_TRUE(Exists(file)) << "the object of a desktop being made was removed";
    }
    if (c.locked) close(maker);
  }
}

// An object that says it is a desktop of `headerBytes` but holds only `objectBytes`, with a
// live host (this process).
void MakeShortDesktopObject(const std::string& name, off_t objectBytes, uint64_t headerBytes) {
  int fd = shm_open(ShmNameOf(name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, objectBytes), 0);
  auto* h = static_cast<ArenaHeader*>(
      mmap(nullptr, sizeof(ArenaHeader), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  ASSERT_NE(h, MAP_FAILED);
  h->magic = kArenaMagic;
  h->layoutVersion = kArenaLayoutVersion;
  h->size = headerBytes;
  std::snprintf(h->name, sizeof h->name, "%s", name.c_str());
  h->hostPid = getpid();
  h->hostStartTime = HostStartTime(getpid());
  h->ready.store(1);
  munmap(h, sizeof(ArenaHeader));
  close(fd);
}

TEST(DamagedDesktops, AnObjectShorterThanItsHeaderSaysIsRefusedWithAnError) {
  struct Case {
    off_t objectBytes;
    uint64_t headerBytes;
  } cases[] = {
      {1 << 20, 64u << 20},  // cut short
      {1 << 20, 4096},       // smaller than any arena
  };
  for (const Case& c : cases) {
    std::string name = "short-" + std::to_string(getpid()) + "-" + std::to_string(c.headerBytes);
    RemovedAtEnd cleanup{{"/dev/shm" + ShmNameOf(name)}};
    MakeShortDesktopObject(name, c.objectBytes, c.headerBytes);
    OutputChild joiner(Child(), {"join_desktop", name});
    int status = joiner.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ": " << joiner.Output();
    EXPECT_NE(joiner.Output().find("refused " + std::to_string(ERROR_BAD_FORMAT)),
              std::string::npos)
        << joiner.Output();
    EXPECT_NE(joiner.Output().find("is damaged"), std::string::npos) << joiner.Output();
  }
}

TEST(DamagedDesktops, SharedMemoryTooSmallForTheArenaIsAnErrorWhenTheDesktopIsMade) {
  OutputChild maker(Child(), {"make_desktop_in_small_shm", "16"});
  int status = maker.Wait();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "no mount namespace of its own for the child";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ": " << maker.Output();
  EXPECT_NE(maker.Output().find("refused " + std::to_string(ERROR_NOT_ENOUGH_MEMORY)),
            std::string::npos)
      << maker.Output();
  EXPECT_NE(maker.Output().find("has no room for its arena of 16 MiB"), std::string::npos)
      << maker.Output();
}

}  // namespace
}  // namespace pm
