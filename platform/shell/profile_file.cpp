#include "shell/profile_file.h"

#include <fcntl.h>
#include <pm/pmprf.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "shell/profile_format.h"

namespace pm::shell {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a new version is written under before it replaces `path`. Only the holder of the
// writers' lock writes it, so one fixed name serves, and a leftover of a writer that died is
// simply replaced.
std::string TemporaryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".new";
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(size_t(n));
  }
  return true;
}

bool ReadAll(int fd, off_t size, std::string* text) {
  text->clear();
  text->reserve(size_t(size));
  char chunk[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(chunk, size_t(n));
    at += n;
  }
}

bool SyncFolder(const std::string& folder) {
  UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir && fsync(dir.Get()) == 0;
}

// Writes `text` under a temporary name, syncs it and renames it over `path`. Answers the
// descriptor of the new file, or an invalid one when anything failed (then `path` is as it was).
UniqueFd ReplaceWith(const std::string& path, std::string_view text, mode_t mode) {
  std::string temporary = TemporaryOf(path);
  unlink(temporary.c_str());
  UniqueFd fd(open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd) return fd;
  bool ok = fchmod(fd.Get(), mode & 07777) == 0 && WriteAll(fd.Get(), text) &&
            fsync(fd.Get()) == 0 && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return UniqueFd();
  }
  return fd;
}

void MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    mkdir(folder.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) break;
  }
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

int UniqueFd::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

ProfileFile::ProfileFile(std::string hostPath, bool createFolder)
    : path_(std::move(hostPath)), createFolder_(createFolder) {}

ProfileFile::Stamp ProfileFile::StampOf(const struct stat& st) {
  return Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool ProfileFile::Same(const Stamp& a, const Stamp& b) {
  if (a.present != b.present) return false;
  if (!a.present) return true;
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec &&
         a.ctime.tv_nsec == b.ctime.tv_nsec;
}

uint32_t ProfileFile::Read(const std::function<void(const ProfileData&)>& read) {
  std::lock_guard guard(mutex_);
  if (uint32_t error = Refresh()) return error;
  read(data_);
  return 0;
}

uint32_t ProfileFile::Change(const std::function<bool(ProfileData&)>& edit) {
  std::lock_guard guard(mutex_);
  return ChangeLocked(edit, false);
}

uint32_t ProfileFile::Create() {
  std::lock_guard guard(mutex_);
  if (uint32_t error = Refresh()) return error;
  if (stamp_.present && stamp_.size != 0) return 0;
  uint32_t error = ChangeLocked([](ProfileData&) { return false; }, true);
  return error == PMERR_INI_WRITE_FAIL ? PMERR_OPENING_INI_FILE : error;
}

bool ProfileFile::Damaged() {
  std::lock_guard guard(mutex_);
  return damaged_;
}

// Looks at what the path names now and reads it again when it is another version than the
// one in memory. Readers need no lock: every version appears whole, by rename.
uint32_t ProfileFile::Refresh() {
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return PMERR_OPENING_INI_FILE;
    if (!loaded_ || stamp_.present) Forget();
    return 0;
  }
  if (loaded_ && Same(StampOf(st), stamp_)) return loadError_;
  // Opening a FIFO or a device could wait for ever, and none of them is a profile.
  if (!S_ISREG(st.st_mode)) return PMERR_OPENING_INI_FILE;
  UniqueFd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    if (errno != ENOENT) return PMERR_OPENING_INI_FILE;
    Forget();
    return 0;
  }
  if (fstat(fd.Get(), &st) != 0) return PMERR_OPENING_INI_FILE;
  return Load(std::move(fd), st);
}

uint32_t ProfileFile::Load(UniqueFd fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return PMERR_OPENING_INI_FILE;
  std::string text;
  if (!ReadAll(fd.Get(), st.st_size, &text)) return PMERR_OPENING_INI_FILE;
  ParsedProfile parsed = ParseProfile(text);
  if (!parsed.recognised) {
    std::fprintf(stderr, "pm: %s is not a profile; it is left as it is\n", path_.c_str());
  } else if (parsed.Damaged()) {
    std::string what = parsed.truncated ? "cut short" : "";
    if (parsed.damagedLines) {
      what += (what.empty() ? "" : ", ") + std::to_string(parsed.damagedLines) +
              " unreadable lines from line " + std::to_string(parsed.firstDamagedLine);
    }
    std::fprintf(stderr,
                 "pm: profile %s is damaged (%s); the values that could be read are used, and "
                 "the damaged file is kept as %s.damaged when the profile is next changed\n",
                 path_.c_str(), what.c_str(), path_.c_str());
  }
  data_ = std::move(parsed.data);
  damaged_ = parsed.recognised && parsed.Damaged();
  damagedText_ = damaged_ ? std::move(text) : std::string();
  loadError_ = parsed.recognised ? 0 : PMERR_INI_FILE_CORRUPT;
  stamp_ = StampOf(st);
  fd_ = std::move(fd);
  loaded_ = true;
  return loadError_;
}

void ProfileFile::Forget() {
  data_ = ProfileData();
  stamp_ = Stamp();
  fd_ = UniqueFd();
  loadError_ = 0;
  damaged_ = false;
  damagedText_.clear();
  loaded_ = true;
}

uint32_t ProfileFile::ChangeLocked(const std::function<bool(ProfileData&)>& edit, bool writeEmpty) {
  if (createFolder_) MakeFolders(FolderOf(path_));
  UniqueFd lock = LockForWriting();
  if (!lock) return PMERR_INI_WRITE_FAIL;
  struct stat st;
  if (fstat(lock.Get(), &st) != 0) return PMERR_INI_WRITE_FAIL;
  // Another process may have written since this one last read: the change is made to the
  // version that the lock now protects, so that no writer's change is lost.
  if (!loaded_ || !Same(StampOf(st), stamp_)) {
    // Read through a descriptor of its own: one that shares the lock's open file would keep
    // the lock held for as long as memory refers to this version.
    UniqueFd reader(open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat readerSt;
    if (!reader || fstat(reader.Get(), &readerSt) != 0 || readerSt.st_ino != st.st_ino ||
        readerSt.st_dev != st.st_dev) {
      return PMERR_INI_WRITE_FAIL;
    }
    if (uint32_t error = Load(std::move(reader), readerSt)) return error;
  }
  if (loadError_) return loadError_;
  ProfileData next = data_;
  bool changed = edit(next);
  if (!changed && !(writeEmpty && st.st_size == 0)) return 0;
  return Replace(std::move(next), st.st_mode);
}

// Opens the file (creating it empty when it is missing, which reads as an empty profile) and
// takes the lock on it. A writer that held the lock may have replaced the file meanwhile; the
// lock then guards a version that is gone, so it is taken again on the one the path names.
UniqueFd ProfileFile::LockForWriting() {
  for (int attempt = 0; attempt < 10000; ++attempt) {
    // Profiles hold the user's settings: a new one is the user's alone.
    UniqueFd fd(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!fd) return fd;
    struct stat locked, named;
    if (fstat(fd.Get(), &locked) != 0 || !S_ISREG(locked.st_mode)) return UniqueFd();
    while (flock(fd.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) return UniqueFd();
    }
    if (stat(path_.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
        named.st_ino == locked.st_ino) {
      return fd;
    }
  }
  return UniqueFd();
}

uint32_t ProfileFile::Replace(ProfileData next, mode_t mode) {
  std::string text = FormatProfile(next);
  std::string folder = FolderOf(path_);
  // What could not be read of a damaged version is kept beside it rather than dropped.
  if (damaged_) {
    if (!ReplaceWith(path_ + ".damaged", damagedText_, mode)) return PMERR_INI_WRITE_FAIL;
  }
  UniqueFd fd = ReplaceWith(path_, text, mode);
  if (!fd) return PMERR_INI_WRITE_FAIL;
  // The version is written; a failed sync of the folder leaves only its durability in doubt,
  // so it is reported while memory follows the file.
  bool synced = SyncFolder(folder);
  struct stat st;
  if (fstat(fd.Get(), &st) != 0) {
    loaded_ = false;
    return PMERR_INI_WRITE_FAIL;
  }
  data_ = std::move(next);
  stamp_ = StampOf(st);
  fd_ = std::move(fd);
  damaged_ = false;
  damagedText_.clear();
  loadError_ = 0;
  return synced ? 0 : PMERR_INI_WRITE_FAIL;
}

}  // namespace pm::shell
