// One profile file as this process sees it: the contents last read, read again whenever the
// file changed on disk, and changes written back whole under a lock that the writers of every
// process share. The file is only ever replaced, never written in place: a change goes to a
// temporary file beside it, which is synced and renamed over it before the folder is synced,
// so the file on disk is always one whole version. Thread-safe; errors come back as PM error
// numbers (0 for success). Not for files other than profiles.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "shell/profile_data.h"

namespace pm::shell {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();

 private:
  int fd_ = -1;
};

class ProfileFile {
 public:
  // `hostPath` is absolute. With `createFolder`, a missing parent folder is made on the first
  // write (for the default user and system profiles).
  ProfileFile(std::string hostPath, bool createFolder);

  const std::string& Path() const { return path_; }

  // Calls `read` with the current contents.
  uint32_t Read(const std::function<void(const ProfileData&)>& read);
  // Calls `edit` with the current contents while holding the writers' lock; when it answers
  // true the file is replaced by the result. On failure the file is left as it was.
  uint32_t Change(const std::function<bool(ProfileData&)>& edit);
  // Makes sure the file exists and is a profile, writing an empty one when it is missing.
  uint32_t Create();
  // Whether the contents last read came from a damaged file.
  bool Damaged();

 private:
  // The identity and state of the version that `data_` was read from.
  struct Stamp {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
  };
  static Stamp StampOf(const struct stat& st);
  static bool Same(const Stamp& a, const Stamp& b);

  uint32_t Refresh();
  uint32_t Load(UniqueFd fd, const struct stat& st);
  void Forget();
  uint32_t ChangeLocked(const std::function<bool(ProfileData&)>& edit, bool writeEmpty);
  UniqueFd LockForWriting();
  uint32_t Replace(ProfileData next, mode_t mode);

  const std::string path_;
  const bool createFolder_;
  std::mutex mutex_;
  bool loaded_ = false;  // `stamp_` and `data_` describe what the path held when last looked at
  Stamp stamp_;
  // Kept open so that the version's inode cannot be reused by a later version while it is
  // compared with what the path names now.
  UniqueFd fd_;
  ProfileData data_;
  uint32_t loadError_ = 0;  // PMERR_INI_FILE_CORRUPT for a file that is not a profile
  bool damaged_ = false;
  std::string damagedText_;  // the damaged version as read, saved beside it before replacing it
};

}  // namespace pm::shell
