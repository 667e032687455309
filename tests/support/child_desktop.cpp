// Child commands of the desktop tests: another user who puts objects named like this user's
// desktops into shared memory, a process that joins a desktop and says what it found, and one
// that makes a desktop where shared memory is short. Each says what happened on its standard
// output.
#include <fcntl.h>
#include <grp.h>
#include <pm/pm.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/desktop.h"
#include "support/child_command.h"

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

bool WriteFile(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  return ok;
}

// A mount namespace of this process's own, as root or, for another user, inside a user
// namespace of its own where it keeps its ids.
bool OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return WriteFile("/proc/self/setgroups", "deny") &&
         WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

}  // namespace

// plant_desktop UID NAMES...: as another user, makes a desktop of its own and gives its object,
// open to everybody, the names that desktops NAMES of user UID would have; says "planted
// OBJECT" and stays until killed. Exit code 77 when it cannot become another user.
PM_CHILD_COMMAND(plant_desktop) {
  if (argc < 3) return 2;
  if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) return 77;
  std::string name = "planted-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  options.cMegabytes = 16;
  if (EmuCreateDesktop(&options) != NO_ERROR) return 3;
  std::string object = "/dev/shm" + pm::DesktopObjectName();
  if (chmod(object.c_str(), 0666) != 0) return 4;
  for (int i = 2; i < argc; ++i) {
    std::string planted = "/dev/shm/pm-" + std::string(argv[1]) + "-" + argv[i];
    if (link(object.c_str(), planted.c_str()) != 0) return 5;
  }
  std::printf("planted %s\n", object.c_str());
  std::fflush(stdout);
  for (;;) pause();
}

// join_desktop NAME: "joined HOSTPID" with the pid of the host of the desktop it joined, or
// "refused RC".
PM_CHILD_COMMAND(join_desktop) {
  if (argc < 2) return 2;
  uint32_t rc = pm::JoinDesktop(argv[1]);
  if (rc != NO_ERROR) {
    std::printf("refused %u\n", rc);
    return 0;
  }
  std::printf("joined %d\n", int(pm::Header().hostPid));
  pm::LeaveDesktop();
  return 0;
}

// make_desktop_in_small_shm MEGABYTES: over a shared memory file system of 4 MiB, makes a
// desktop with an arena of MEGABYTES; "made" or "refused RC". Exit code 77 when it cannot have
// a file system of its own.
PM_CHILD_COMMAND(make_desktop_in_small_shm) {
  if (argc < 2) return 2;
  if (!OwnMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=4m,mode=1777") != 0)
    return 77;
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.cMegabytes = ULONG(std::atoi(argv[1]));
  APIRET rc = EmuCreateDesktop(&options);
  if (rc != NO_ERROR) {
    std::printf("refused %lu\n", static_cast<unsigned long>(rc));
    return 0;
  }
  std::printf("made\n");
  EmuEndDesktop(0);
  return 0;
}
