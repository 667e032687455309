#include "kernel/desktop_object.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <pm/pmerr.h>

#include "kernel/desktop.h"
#include "kernel/process_table.h"

namespace pm {
namespace {

constexpr const char* kShmFolder = "/dev/shm";
// Between a desktop's name and the suffix of an object it took instead of its primary name;
// no desktop name holds it, so these names never clash with another desktop's.
constexpr char kSuffixMark = '~';
// Between creating an object and locking it its maker takes microseconds; this is far more.
constexpr time_t kMakingSeconds = 2;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string RandomSuffix() {
  unsigned char bytes[8] = {};
  if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
    // Without randomness the name is only harder to guess in advance, which the ownership check
    // does not rely on.
    uint64_t mixed = uint64_t(getpid()) * 0x9E3779B97F4A7C15ULL ^ uint64_t(time(nullptr));
    std::memcpy(bytes, &mixed, sizeof bytes);
  }
  char text[2 * sizeof bytes + 1];
  for (size_t i = 0; i < sizeof bytes; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  return text;
}

// Creates an object of the name that nobody has, mode 0600 whatever the umask says.
int CreateExclusive(const std::string& shmName) {
  int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Held by the host for the desktop's life, so that nobody takes an object whose header is
  // not written yet for one whose maker died.
  if (fd >= 0 && (fchmod(fd, 0600) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)) {
    close(fd);
    shm_unlink(shmName.c_str());
    return -1;
  }
  return fd;
}

}  // namespace

std::string DistrustOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "is not a shared memory object";
  if (st.st_uid != geteuid())
    return "belongs to user " + std::to_string(st.st_uid) + ", not to this user";
  if ((st.st_mode & 07777) != 0600) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    return std::string("has mode ") + mode + ", not 0600";
  }
  if (st.st_nlink != 1) return "has " + std::to_string(st.st_nlink) + " names";
  return {};
}

std::string ObjectFileOf(const std::string& shmName) {
  return kShmFolder + shmName;
}

std::vector<std::string> ObjectNamesOf(const std::string& desktop) {
  std::string primary = ShmNameOf(desktop);
  std::vector<std::string> names{primary};
  std::string others = primary.substr(1) + kSuffixMark;
  if (DIR* dir = opendir(kShmFolder)) {
    while (dirent* entry = readdir(dir)) {
      if (std::strncmp(entry->d_name, others.c_str(), others.size()) == 0)
        names.push_back(std::string("/") + entry->d_name);
    }
    closedir(dir);
  }
  return names;
}

ObjectOpen OpenOwnObject(const std::string& shmName, int* fd, std::string* why) {
  struct stat named {};
  if (lstat(ObjectFileOf(shmName).c_str(), &named) != 0)
    return errno == ENOENT ? ObjectOpen::kMissing : ObjectOpen::kFailed;
  if (std::string distrust = DistrustOf(named); !distrust.empty()) {
    if (why) *why = ObjectFileOf(shmName) + " " + distrust;
    return ObjectOpen::kForeign;
  }
  // Not blocking, and checked again once open, in case the name was given to something else
  // between the look and the open.
  int opened = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (opened < 0) return errno == ENOENT ? ObjectOpen::kMissing : ObjectOpen::kFailed;
  struct stat st {};
  if (fstat(opened, &st) != 0 || !SameFile(st, named) || !DistrustOf(st).empty()) {
    close(opened);
    if (why) *why = ObjectFileOf(shmName) + " changed while it was opened";
    return ObjectOpen::kForeign;
  }
  *fd = opened;
  return ObjectOpen::kOpened;
}

bool PeekHeader(int fd, ArenaHeader* out) {
  // Read, not mapped: an object shorter than it seemed then gives a short read, not a fault.
  unsigned char bytes[sizeof(ArenaHeader)];
  ssize_t n = pread(fd, bytes, sizeof bytes, 0);
  if (n != ssize_t(sizeof bytes)) return false;
  std::memcpy(static_cast<void*>(out), bytes, sizeof bytes);
  return true;
}

bool HostOfHeaderAlive(const ArenaHeader& header) {
  uint64_t start = HostStartTime(header.hostPid);
  return start != 0 && start == header.hostStartTime;
}

bool BeingMade(int fd) {
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  flock(fd, LOCK_UN);
  struct stat st {};
  return fstat(fd, &st) == 0 && time(nullptr) - st.st_mtime < kMakingSeconds;
}

uint32_t MakeDesktopObject(const std::string& desktop, size_t bytes, int* fd,
                           std::string* shmName) {
  std::string name = ShmNameOf(desktop);
  int made = CreateExclusive(name);
  if (made < 0 && errno == EEXIST) {
    std::string why;
    int existing = -1;
    ObjectOpen own = OpenOwnObject(name, &existing, &why);
    if (own == ObjectOpen::kOpened) close(existing);
    // Another desktop of this user took it since it was looked at.
    if (own != ObjectOpen::kForeign) return ERROR_DUPLICATE_NAME;
    // Another user's object cannot be removed, and must not keep this user from the name.
    for (int attempt = 0; attempt < 8 && made < 0; ++attempt) {
      name = ShmNameOf(desktop) + kSuffixMark + RandomSuffix();
      made = CreateExclusive(name);
      if (made < 0 && errno != EEXIST) break;
    }
    if (made >= 0) {
      std::fprintf(stderr, "pm: %s; desktop '%s' is kept in %s instead\n", why.c_str(),
                   desktop.c_str(), ObjectFileOf(name).c_str());
    }
  }
  if (made < 0) return ERROR_ACCESS_DENIED;
  int error = posix_fallocate(made, 0, off_t(bytes));
  if (error != 0) {
    close(made);
    shm_unlink(name.c_str());
    std::fprintf(stderr,
                 "pm: cannot make desktop '%s': %s has no room for its arena of %zu MiB (%s)\n",
                 desktop.c_str(), kShmFolder, bytes >> 20, std::strerror(error));
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  *fd = made;
  *shmName = name;
  return NO_ERROR;
}

void SweepStaleDesktops() {
  std::string prefix = ShmNameOf("").substr(1);
  DIR* dir = opendir(kShmFolder);
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    std::string name = std::string("/") + entry->d_name;
    int fd = -1;
    if (OpenOwnObject(name, &fd, nullptr) != ObjectOpen::kOpened) continue;
    // The host fields of a header of another layout cannot be read, so a desktop that another
    // version of the platform runs would look abandoned; that version sweeps its own.
    ArenaHeader peek{};
    bool headed = PeekHeader(fd, &peek);
    bool stale = headed && peek.magic == kArenaMagic && peek.layoutVersion == kArenaLayoutVersion &&
                 peek.ready.load() && !HostOfHeaderAlive(peek);
    // An object whose maker died before it wrote any header stays empty for good. Any version
    // writes its magic first, so one with a magic of its own is never taken for it.
    if ((!headed || peek.magic == 0) && !BeingMade(fd)) stale = true;
    close(fd);
    if (stale) shm_unlink(name.c_str());
  }
  closedir(dir);
}

}  // namespace pm
