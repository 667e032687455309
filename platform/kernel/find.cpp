// DosFindFirst, DosFindNext and DosFindClose over host directories. A search reads the whole
// folder when it starts (matching names, their attributes and times) and hands the entries out
// in sorted order; search handles are per process, as in OS/2.
#include "kernel/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <pm/pmdos.h>
#include <pm/pmerr.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/handles.h"
#include "kernel/paths.h"

namespace pm {
namespace {

constexpr ULONG kAttributeBits =
    FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
constexpr ULONG kValidRequest = kAttributeBits | (kAttributeBits << 8);
constexpr size_t kMaxSearches = 4096;
constexpr size_t kNameOffset = offsetof(FILEFINDBUF3, achName);

struct FoundEntry {
  std::string name;
  ULONG attributes = 0;
  ULONG size = 0;
  ULONG allocated = 0;
  FDATE dates[3]{};  // creation, last access, last write
  FTIME times[3]{};
  bool dotEntry = false;  // "." or "..", which come first
};

struct Search {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

struct SearchSlot {
  bool inUse = false;
  uint32_t generation = 0;
  Search search;
};

// The handle table of the process; HDIR_SYSTEM has a slot of its own that is always there.
std::mutex gMutex;
std::vector<SearchSlot> gSlots;
SearchSlot gSystemSlot;

SearchSlot* SlotOf(HDIR hdir) {
  if (hdir == HDIR_SYSTEM) return gSystemSlot.inUse ? &gSystemSlot : nullptr;
  if (KindOf(hdir) != HandleKind::kFind) return nullptr;
  size_t index = IndexOf(hdir);
  if (index >= gSlots.size()) return nullptr;
  SearchSlot& s = gSlots[index];
  return s.inUse && s.generation == GenerationOf(hdir) ? &s : nullptr;
}

HDIR AllocateSlot() {
  size_t index = 0;
  while (index < gSlots.size() && gSlots[index].inUse) ++index;
  if (index == gSlots.size()) {
    if (index >= kMaxSearches) return 0;
    gSlots.emplace_back();
  }
  SearchSlot& s = gSlots[index];
  // Generation 0 never appears, so that no handle is a small number like HDIR_SYSTEM.
  s.generation = (s.generation + 1) & 0xFFF;
  if (s.generation == 0) s.generation = 1;
  s.inUse = true;
  return MakeHandle(HandleKind::kFind, s.generation, uint32_t(index));
}

void StampOf(time_t t, FDATE* date, FTIME* time) {
  tm local{};
  localtime_r(&t, &local);
  int year = local.tm_year + 1900;
  // FDATE counts years from 1980 in seven bits.
  if (year < 1980) {
    local = tm{};
    local.tm_mday = 1;
    year = 1980;
  } else if (year > 1980 + 127) {
    local = tm{};
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    year = 1980 + 127;
  }
  date->year = USHORT(year - 1980);
  date->month = USHORT(local.tm_mon + 1);
  date->day = USHORT(local.tm_mday);
  time->hours = USHORT(local.tm_hour);
  time->minutes = USHORT(local.tm_min);
  time->twosecs = USHORT(std::min(local.tm_sec, 59) / 2);
}

ULONG Clamp32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : ULONG(v); }

// Stats `name` in the open folder and fills the entry; false for what a search does not report
// (sockets, devices, dangling links).
bool Describe(int dirFd, const char* name, FoundEntry* e) {
  struct statx sx {};
  if (statx(dirFd, name, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return false;
  bool directory = S_ISDIR(sx.stx_mode);
  if (!directory && !S_ISREG(sx.stx_mode)) return false;
  e->attributes = directory ? FILE_DIRECTORY : FILE_ARCHIVED;
  if (!(sx.stx_mode & S_IWUSR)) e->attributes |= FILE_READONLY;
  if (name[0] == '.' && !e->dotEntry) e->attributes |= FILE_HIDDEN;
  e->size = directory ? 0 : Clamp32(sx.stx_size);
  e->allocated = directory ? 0 : Clamp32(uint64_t(sx.stx_blocks) * 512);
  time_t created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
  StampOf(created, &e->dates[0], &e->times[0]);
  StampOf(sx.stx_atime.tv_sec, &e->dates[1], &e->times[1]);
  StampOf(sx.stx_mtime.tv_sec, &e->dates[2], &e->times[2]);
  e->name = name;
  return true;
}

bool SortsBefore(const FoundEntry& a, const FoundEntry& b) {
  if (a.dotEntry != b.dotEntry) return a.dotEntry;
  int folded = strcasecmp(a.name.c_str(), b.name.c_str());
  return folded != 0 ? folded < 0 : a.name < b.name;
}

ULONG Collect(const ResolvedPath& dir, std::string_view pattern, ULONG request,
              std::vector<FoundEntry>* out) {
  DIR* d = opendir(dir.host.c_str());
  if (!d) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
  int fd = dirfd(d);
  auto consider = [&](const char* name, bool dotEntry) {
    if (!Os2WildcardMatch(pattern, name)) return;
    FoundEntry e;
    e.dotEntry = dotEntry;
    if (Describe(fd, name, &e) && FindAttributesMatch(e.attributes, request))
      out->push_back(std::move(e));
  };
  // OS/2 reports "." and ".." in every folder but the root of a drive.
  if (!dir.isRoot) {
    consider(".", true);
    consider("..", true);
  }
  while (dirent* entry = readdir(d)) {
    const char* name = entry->d_name;
    if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
    // A name with a backslash could never be opened by its OS/2 path.
    if (std::strchr(name, '\\') || std::strlen(name) >= CCHMAXPATHCOMP) continue;
    consider(name, false);
  }
  closedir(d);
  std::sort(out->begin(), out->end(), SortsBefore);
  return NO_ERROR;
}

size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// Writes as many entries as fit and as the caller asked for, chained by oNextEntryOffset;
// returns how many. Nothing is written past cbBuf.
ULONG Fill(Search& search, PVOID buffer, ULONG cbBuf, ULONG wanted) {
  auto* out = static_cast<char*>(buffer);
  ULONG n = 0;
  size_t used = 0, previous = 0;
  while (n < wanted && search.next < search.entries.size()) {
    const FoundEntry& e = search.entries[search.next];
    size_t start = n == 0 ? 0 : Align4(used);
    size_t need = kNameOffset + e.name.size() + 1;
    if (start + need > cbBuf) break;
    if (n > 0) {
      std::memset(out + used, 0, start - used);
      ULONG offset = ULONG(start - previous);
      std::memcpy(out + previous + offsetof(FILEFINDBUF3, oNextEntryOffset), &offset,
                  sizeof offset);
    }
    FILEFINDBUF3 record{};
    record.fdateCreation = e.dates[0];
    record.ftimeCreation = e.times[0];
    record.fdateLastAccess = e.dates[1];
    record.ftimeLastAccess = e.times[1];
    record.fdateLastWrite = e.dates[2];
    record.ftimeLastWrite = e.times[2];
    record.cbFile = e.size;
    record.cbFileAlloc = e.allocated;
    record.attrFile = e.attributes;
    record.cchName = UCHAR(e.name.size());
    std::memcpy(out + start, &record, kNameOffset);
    std::memcpy(out + start + kNameOffset, e.name.c_str(), e.name.size() + 1);
    previous = start;
    used = start + need;
    ++n;
    ++search.next;
  }
  return n;
}

// Splits a file spec into the folder part ("C:\dir\", "D:", "") and the pattern.
void SplitFileSpec(std::string_view fileSpec, std::string_view* folder, std::string_view* pattern) {
  size_t cut = fileSpec.find_last_of("\\/");
  cut = cut == std::string_view::npos ? (fileSpec.size() >= 2 && fileSpec[1] == ':' ? 2 : 0)
                                      : cut + 1;
  *folder = fileSpec.substr(0, cut);
  *pattern = fileSpec.substr(cut);
}

bool PatternValid(std::string_view pattern) {
  return std::none_of(pattern.begin(), pattern.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::strchr("<>|\":", c) != nullptr;
  });
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" {

APIRET APIENTRY DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel) {
  if (!pszFileSpec || !phdir || !pfindbuf || !pcFileNames) return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (*pcFileNames == 0 || (flAttribute & ~kValidRequest)) return ERROR_INVALID_PARAMETER;
  HDIR requested = *phdir;
  if (requested != HDIR_CREATE && requested != HDIR_SYSTEM) {
    std::lock_guard guard(gMutex);
    if (!SlotOf(requested)) return ERROR_INVALID_HANDLE;
  }
  size_t length = strnlen(pszFileSpec, CCHMAXPATH);
  if (length >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  std::string_view folderPart, pattern;
  SplitFileSpec(std::string_view(pszFileSpec, length), &folderPart, &pattern);
  if (pattern.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;
  if (!PatternValid(pattern)) return ERROR_INVALID_NAME;

  ResolvedPath folder;
  ULONG rc = ResolveOs2Path(folderPart, &folder);
  if (rc != NO_ERROR) return rc;
  struct stat st {};
  if (stat(folder.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  Search search;
  rc = Collect(folder, pattern, flAttribute, &search.entries);
  if (rc != NO_ERROR) return rc;

  std::lock_guard guard(gMutex);
  // A search started again on an open handle replaces the old one, whatever comes of it.
  SearchSlot* slot = requested == HDIR_SYSTEM ? &gSystemSlot : SlotOf(requested);
  if (requested != HDIR_CREATE && !slot) return ERROR_INVALID_HANDLE;  // closed meanwhile
  if (slot) {
    slot->inUse = true;
    slot->search = Search{};
  }
  if (search.entries.empty()) {
    *pcFileNames = 0;
    return ERROR_NO_MORE_FILES;
  }
  ULONG n = Fill(search, pfindbuf, cbBuf, *pcFileNames);
  if (n == 0) return ERROR_BUFFER_OVERFLOW;
  if (!slot) {
    HDIR created = AllocateSlot();
    if (!created) return ERROR_NO_MORE_SEARCH_HANDLES;
    slot = SlotOf(created);
    *phdir = created;
  }
  slot->search = std::move(search);
  *pcFileNames = n;
  return NO_ERROR;
}

APIRET APIENTRY DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  if (!pfindbuf || !pcFilenames || *pcFilenames == 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(gMutex);
  SearchSlot* slot = SlotOf(hDir);
  if (!slot) return ERROR_INVALID_HANDLE;
  Search& search = slot->search;
  if (search.next >= search.entries.size()) {
    *pcFilenames = 0;
    return ERROR_NO_MORE_FILES;
  }
  ULONG n = Fill(search, pfindbuf, cbfindbuf, *pcFilenames);
  if (n == 0) return ERROR_BUFFER_OVERFLOW;
  *pcFilenames = n;
  return NO_ERROR;
}

APIRET APIENTRY DosFindClose(HDIR hDir) {
  std::lock_guard guard(gMutex);
  SearchSlot* slot = SlotOf(hDir);
  if (!slot) return ERROR_INVALID_HANDLE;
  slot->inUse = false;
  slot->search = Search{};
  return NO_ERROR;
}

}  // extern "C"
