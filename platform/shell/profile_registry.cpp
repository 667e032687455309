#include "shell/profile_registry.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "kernel/environment.h"
#include "kernel/handles.h"
#include "kernel/paths.h"

namespace pm::shell {
namespace {

// The name a file is known by: links and "." or ".." resolved, so that two spellings of one
// file share one view and the rename that replaces it replaces the file, not a link to it.
std::string CanonicalOf(const std::string& host) {
  char resolved[PATH_MAX];
  if (realpath(host.c_str(), resolved)) return resolved;
  size_t slash = host.rfind('/');
  if (slash == std::string::npos || slash == 0) return host;
  if (!realpath(host.substr(0, slash).c_str(), resolved)) return host;
  std::string folder(resolved);
  return (folder == "/" ? "" : folder) + host.substr(slash);
}

struct HandleSlot {
  uint32_t generation = 0;
  std::shared_ptr<ProfileFile> file;  // null while the slot is free
};

// The user or system profile as last resolved, so that its file is not resolved again on every
// call while the variable keeps its value.
struct StandardProfile {
  bool resolved = false;
  std::optional<std::string> variable;
  std::shared_ptr<ProfileFile> file;
};

class Registry {
 public:
  std::shared_ptr<ProfileFile> FileFor(const std::string& host, bool createFolder) {
    std::lock_guard guard(mutex_);
    std::string canonical = CanonicalOf(host);
    std::erase_if(files_, [](const auto& entry) { return entry.second.expired(); });
    if (auto file = files_[canonical].lock()) return file;
    auto file = std::make_shared<ProfileFile>(canonical, createFolder);
    files_[canonical] = file;
    return file;
  }

  uint32_t Standard(bool system, std::shared_ptr<ProfileFile>* out) {
    std::optional<std::string> variable;
    if (std::string value;
        Os2Variable(system ? "SYSTEM_INI" : "USER_INI", &value) && !value.empty())
      variable = value;
    {
      std::lock_guard guard(mutex_);
      StandardProfile& known = standard_[system ? 1 : 0];
      if (known.resolved && known.variable == variable) {
        *out = known.file;
        return 0;
      }
    }
    std::string host;
    if (variable) {
      if (HostPathOf(variable->c_str(), &host) != 0) return PMERR_OPENING_INI_FILE;
    } else {
      host = DefaultProfilePath(system);
      if (host.empty()) return PMERR_OPENING_INI_FILE;
    }
    auto file = FileFor(host, !variable);
    std::lock_guard guard(mutex_);
    standard_[system ? 1 : 0] = StandardProfile{true, variable, file};
    *out = file;
    return 0;
  }

  HINI Add(std::shared_ptr<ProfileFile> file) {
    std::lock_guard guard(mutex_);
    size_t index = 0;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else if (slots_.size() < 0x10000) {
      index = slots_.size();
      slots_.emplace_back();
    } else {
      return 0;
    }
    HandleSlot& slot = slots_[index];
    // Generation 0 never appears, so that no handle is a small number.
    slot.generation = (slot.generation + 1) & 0xFFF;
    if (slot.generation == 0) slot.generation = 1;
    slot.file = std::move(file);
    return MakeHandle(HandleKind::kProfile, slot.generation, uint32_t(index));
  }

  std::shared_ptr<ProfileFile> Find(HINI hini) {
    std::lock_guard guard(mutex_);
    HandleSlot* slot = SlotOf(hini);
    return slot ? slot->file : nullptr;
  }

  bool Remove(HINI hini) {
    std::shared_ptr<ProfileFile> last;  // released after the lock, as it may close a file
    std::lock_guard guard(mutex_);
    HandleSlot* slot = SlotOf(hini);
    if (!slot) return false;
    last = std::move(slot->file);
    free_.push_back(IndexOf(hini));
    return true;
  }

 private:
  HandleSlot* SlotOf(HINI hini) {
    if (KindOf(hini) != HandleKind::kProfile || IndexOf(hini) >= slots_.size()) return nullptr;
    HandleSlot& slot = slots_[IndexOf(hini)];
    if (!slot.file || slot.generation != GenerationOf(hini)) return nullptr;
    return &slot;
  }

  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<ProfileFile>> files_;
  StandardProfile standard_[2];
  std::vector<HandleSlot> slots_;
  std::vector<size_t> free_;
};

// Never destroyed, so that a thread still using profiles while the process exits finds it.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

std::string DefaultProfilePath(bool system) {
  const char* home = std::getenv("HOME");
  std::string folder = home && *home ? home : "";
  if (folder.empty()) {
    if (passwd* entry = getpwuid(getuid())) folder = entry->pw_dir ? entry->pw_dir : "";
  }
  if (folder.empty() || folder.front() != '/') return {};
  if (folder.back() == '/') folder.pop_back();
  return folder + (system ? "/.pm/os2sys.ini" : "/.pm/os2.ini");
}

uint32_t ResolveProfile(HINI hini, bool forWriting, ProfileTarget* out) {
  Registry& registry = TheRegistry();
  *out = ProfileTarget();
  if (hini == HINI_USERPROFILE || hini == HINI_SYSTEMPROFILE) {
    return registry.Standard(hini == HINI_SYSTEMPROFILE, &out->primary);
  }
  if (hini == HINI_PROFILE) {
    if (uint32_t error = registry.Standard(false, &out->primary)) return error;
    if (forWriting) return 0;
    return registry.Standard(true, &out->secondary);
  }
  out->primary = registry.Find(hini);
  return out->primary ? 0 : PMERR_INVALID_INI_FILE_HANDLE;
}

uint32_t OpenProfileHandle(const char* os2Path, HINI* out, bool* damaged) {
  *out = 0;
  *damaged = false;
  std::string host;
  if (HostPathOf(os2Path, &host) != 0) return PMERR_OPENING_INI_FILE;
  auto file = TheRegistry().FileFor(host, false);
  if (uint32_t error = file->Create()) return error;
  *damaged = file->Damaged();
  *out = TheRegistry().Add(std::move(file));
  return *out ? 0 : PMERR_MEMORY_ALLOC;
}

uint32_t CloseProfileHandle(HINI hini) {
  return TheRegistry().Remove(hini) ? 0 : PMERR_INVALID_INI_FILE_HANDLE;
}

}  // namespace pm::shell
