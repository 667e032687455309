// The drive map, the current directories and the translation between OS/2 and host paths, with
// their C API (EmuHostPath, EmuOs2Path, EmuFopen).
#include "kernel/paths.h"

#include <dirent.h>
#include <limits.h>
#include <pm/pmemu.h>
#include <pm/pmerr.h>
#include <pm/pmtypes.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace pm {
namespace {

constexpr uint32_t kDriveC = 3;

// Roots and current directories are both absolute host paths, and a drive's current directory is
// kept at or below its root. ResolveLocked relies on that when it cuts the root off the front.
struct Drives {
  bool configured = false;
  uint32_t current = kDriveC;
  // Indexed by drive number (1 = A:); index 0 is unused. An empty root is an unmapped drive.
  std::string root[kDriveCount + 1];
  std::string currentDir[kDriveCount + 1];
};

// The state is per process; chdir is too, so both change under one mutex.
std::mutex gMutex;
Drives gDrives;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Expects a letter, so callers check IsLetter first. Both cases give the same number: 'c' and 'C'
// are 3.
uint32_t DriveOfLetter(char c) { return uint32_t((c >= 'a' ? c - 'a' : c - 'A') + 1); }

// Characters that no OS/2 file name may hold; ':' is only valid after a drive letter.
bool InvalidNameChar(char c) {
  // The range test also catches a zero byte, which strchr would otherwise find as the terminator
  // of its list. The cast keeps bytes from 0x80 up valid where char is signed.
  return static_cast<unsigned char>(c) < 0x20 || std::strchr("<>|\"*?:", c) != nullptr;
}

// Empty on failure, which Within rejects, so a lost working directory never replaces a remembered
// one.
std::string HostCwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// Splits at any of `separators`, dropping empty pieces.
std::vector<std::string_view> Split(std::string_view s, const char* separators) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end so that the last piece is stored too. The pieces are views into
  // `s`, whose characters must outlive them.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && !std::strchr(separators, s[i])) continue;
    if (i > start) parts.push_back(s.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

// Folds ".", ".." and repeated slashes of an absolute host path.
std::string NormalHostPath(std::string_view path) {
  // Works on the text alone and does not touch the file system, so missing paths fold too. A ".."
  // at the top is dropped: "/a/../../b" becomes "/b".
  std::vector<std::string_view> parts;
  for (auto part : Split(path, "/")) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string out;
  for (auto part : parts) {
    out += '/';
    out += part;
  }
  return out;
}

// A plain prefix test is not enough: "/data2" starts with "/data" but the next character is not a
// slash, so it lies outside. The root "/" is handled apart because it already ends in the slash
// this test looks for.
bool Within(const std::string& root, const std::string& path) {
  if (root.empty() || path.empty() || path[0] != '/') return false;
  if (root == "/") return true;
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// The folder must not be empty, since its first character is read. Links are resolved so that the
// root can be compared with what getcwd reports; a folder that cannot be resolved keeps its folded
// text.
std::string CanonicalRoot(std::string_view folder) {
  std::string abs =
      NormalHostPath(folder[0] == '/' ? std::string(folder) : Join(HostCwd(), folder));
  char real[PATH_MAX];
  return realpath(abs.c_str(), real) ? std::string(real) : abs;
}

void ParseDrivesLocked(const char* map) {
  if (!map) return;
  // Items are applied in order, so a later one for the same letter replaces an earlier one, and
  // one for C replaces the default root.
  for (auto item : Split(map, ";")) {
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view letter = item.substr(0, eq);
    // Without a '=' the whole item ends up in `letter` and the folder is empty, so the test below
    // rejects it.
    std::string_view folder = eq == std::string_view::npos ? "" : item.substr(eq + 1);
    bool valid = eq != std::string_view::npos && !folder.empty() && !letter.empty() &&
                 IsLetter(letter[0]) &&
                 (letter.size() == 1 || (letter.size() == 2 && letter[1] == ':'));
    if (!valid) {
      std::fprintf(stderr, "pm: PM_DRIVES: ignoring \"%.*s\" (expected LETTER=folder)\n",
                   int(item.size()), item.data());
      continue;
    }
    gDrives.root[DriveOfLetter(letter[0])] = CanonicalRoot(folder);
  }
}

// Starts from an empty state, so earlier mappings and directories are lost. The map is parsed
// before the current directories are set because each begins at its drive's final root; only C:
// then takes over the host's working directory, if that lies on it.
void ConfigureLocked(const char* map) {
  gDrives = Drives{};
  gDrives.root[kDriveC] = std::string(1, '/');
  ParseDrivesLocked(map);
  for (uint32_t d = 1; d <= kDriveCount; ++d) gDrives.currentDir[d] = gDrives.root[d];
  std::string cwd = HostCwd();
  if (Within(gDrives.root[kDriveC], cwd)) gDrives.currentDir[kDriveC] = cwd;
  gDrives.configured = true;
}

// The environment is read once, at the first use; a later change to PM_DRIVES has no effect. An
// earlier ConfigureDrives call sets the flag too, and the variable is then not read.
void EnsureConfiguredLocked() {
  if (!gDrives.configured) ConfigureLocked(std::getenv("PM_DRIVES"));
}

bool MappedLocked(uint32_t drive) {
  // The range is tested before the array is indexed, so any number from a caller may be passed.
  return drive >= 1 && drive <= kDriveCount && !gDrives.root[drive].empty();
}

// The result refers into gDrives, so it may be used only while gMutex is held; callers copy it.
const std::string& CurrentDirLocked(uint32_t drive) {
  if (drive == gDrives.current) {
    // The host's current directory may have moved under us (chdir by other code); it wins while
    // it lies on the drive.
    std::string cwd = HostCwd();
    if (Within(gDrives.root[drive], cwd)) gDrives.currentDir[drive] = cwd;
  }
  return gDrives.currentDir[drive];
}

// The entry of `dir` whose name equals `name` without regard to case; of several the exact one,
// else the first in sorted order. False when there is none.
bool MatchName(const std::string& dir, std::string_view name, std::string* match) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    // This view points into the directory entry, which the next readdir may overwrite; matches are
    // therefore stored as strings.
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (entry.size() == name.size() && strncasecmp(entry.data(), name.data(), name.size()) == 0)
      matches.emplace_back(entry);
  }
  closedir(d);
  if (matches.empty()) return false;
  auto exact = std::find(matches.begin(), matches.end(), name);
  *match = exact != matches.end() ? *exact : *std::min_element(matches.begin(), matches.end());
  return true;
}

// Collects the path's components first, starting with the current directory for a relative path,
// then walks down from the root and replaces each name by its actual spelling on the host. A
// missing file is no error: the rest of the path is kept as typed, so that it can name something
// yet to be created.
uint32_t ResolveLocked(std::string_view os2, ResolvedPath* out) {
  if (os2.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  uint32_t drive = gDrives.current;
  std::string_view rest = os2;
  if (os2.size() >= 2 && os2[1] == ':') {
    if (!IsLetter(os2[0])) return ERROR_INVALID_DRIVE;
    drive = DriveOfLetter(os2[0]);
    rest.remove_prefix(2);
  }
  if (!MappedLocked(drive)) return ERROR_INVALID_DRIVE;
  // The drive prefix is gone by now, so any ':' still in the path is misplaced and makes the name
  // invalid.
  if (std::any_of(rest.begin(), rest.end(), InvalidNameChar)) return ERROR_INVALID_NAME;

  const std::string& root = gDrives.root[drive];
  std::vector<std::string> parts;
  size_t known = 0;  // leading parts taken from the current directory: they exist as they are
  if (rest.empty() || !IsSeparator(rest[0])) {
    std::string current = CurrentDirLocked(drive);
    // With root "/data" and current directory "/data/a/b" the remainder is "/a/b", with root "/"
    // it has no leading slash; Split gives clean components either way.
    for (auto part : Split(std::string_view(current).substr(root.size()), "/"))
      parts.emplace_back(part);
    known = parts.size();
  }
  for (auto part : Split(rest, "\\/")) {
    if (part.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      // Names added after a ".." must be looked up again. With the current directory a/b and the
      // path "..\c", two known parts shrink to one, so "c" at index 1 is checked against the disk.
      known = std::min(known, parts.size());
      continue;
    }
    parts.emplace_back(part);
  }

  std::string host = root;
  bool exists = true;  // once a name is missing, nothing below it can exist
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string next = Join(host, parts[i]);
    struct stat st {};
    // The exact spelling is tried first, so a folder is scanned only when that fails. lstat does
    // not follow links, so a link whose target is missing still counts as present.
    if (i >= known && exists && lstat(next.c_str(), &st) != 0) {
      std::string match;
      if (MatchName(host, parts[i], &match))
        next = Join(host, match);
      else
        exists = false;
    }
    host = std::move(next);
  }
  out->host = std::move(host);
  out->drive = drive;
  // Also true for a path that folds back to the root, such as "C:\a\..".
  out->isRoot = parts.empty();
  return NO_ERROR;
}

int ErrnoOf(uint32_t rc) {
  switch (rc) {
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_DRIVE:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    default:
      return EINVAL;
  }
}

}  // namespace

uint32_t ResolveOs2Path(std::string_view os2, ResolvedPath* out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  return ResolveLocked(os2, out);
}

uint32_t HostPathOf(const char* os2, std::string* host) {
  if (!os2 || !host) return ERROR_INVALID_PARAMETER;
  ResolvedPath resolved;
  uint32_t rc = ResolveOs2Path(os2, &resolved);
  // The caller's string changes only on success.
  if (rc == NO_ERROR) *host = std::move(resolved.host);
  return rc;
}

// Expects `host` to lie within `root`. The result has no leading backslash and is empty for the
// root itself: "/data/x/y" under "/data" gives "x\y".
std::string RelativeOs2Dir(const std::string& root, const std::string& host) {
  std::string rel = host.size() > root.size() ? host.substr(root.size()) : std::string();
  if (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
  std::replace(rel.begin(), rel.end(), '/', '\\');
  return rel;
}

uint32_t Os2PathOf(std::string_view host, std::string* os2) {
  if (!os2) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  // Folded as text without following links, so a path that does not exist can be translated as
  // well.
  std::string abs =
      NormalHostPath(!host.empty() && host[0] == '/' ? std::string(host) : Join(HostCwd(), host));
  uint32_t best = 0;
  for (uint32_t d = 1; d <= kDriveCount; ++d) {
    if (!MappedLocked(d) || !Within(gDrives.root[d], abs)) continue;
    // The deepest root wins: with C on "/" and D on "/data", "/data/x" becomes "D:\x". When two
    // drives share a root, the strict comparison keeps the lower letter.
    if (!best || gDrives.root[d].size() > gDrives.root[best].size()) best = d;
  }
  if (!best) return ERROR_PATH_NOT_FOUND;
  std::string out(1, char('A' + best - 1));
  out += ":\\";
  out += RelativeOs2Dir(gDrives.root[best], abs);
  if (out.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  *os2 = std::move(out);
  return NO_ERROR;
}

void ConfigureDrives(const char* map) {
  std::lock_guard guard(gMutex);
  ConfigureLocked(map);
}

uint32_t CurrentDrive() {
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  return gDrives.current;
}

uint32_t MappedDriveBits() {
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  // Bit 0 stands for A:, so a map with only C: gives 4.
  uint32_t bits = 0;
  for (uint32_t d = 1; d <= kDriveCount; ++d)
    if (MappedLocked(d)) bits |= 1u << (d - 1);
  return bits;
}

std::string DriveRootOf(uint32_t drive) {
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  return MappedLocked(drive) ? gDrives.root[drive] : std::string();
}

uint32_t CurrentDirOf(uint32_t drive, std::string* host) {
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  if (!MappedLocked(drive)) return ERROR_INVALID_DRIVE;
  *host = CurrentDirLocked(drive);
  return NO_ERROR;
}

uint32_t SetCurrentDrive(uint32_t drive) {
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  if (!MappedLocked(drive)) return ERROR_INVALID_DRIVE;
  if (drive == gDrives.current) return NO_ERROR;
  CurrentDirLocked(gDrives.current);  // keeps where the host's directory was on the old drive
  // A reference, so that the fallback to the root below is remembered for the drive as well.
  std::string& dir = gDrives.currentDir[drive];
  if (chdir(dir.c_str()) != 0) {
    // The folder went away meanwhile: OS/2 falls back to the root in that case too.
    if (chdir(gDrives.root[drive].c_str()) != 0) return ERROR_NOT_READY;
    dir = gDrives.root[drive];
  }
  // Set only after a chdir has succeeded; when both fail, the old drive stays current.
  gDrives.current = drive;
  return NO_ERROR;
}

uint32_t SetCurrentDirOf(uint32_t drive, const std::string& host) {
  std::lock_guard guard(gMutex);
  EnsureConfiguredLocked();
  if (!MappedLocked(drive)) return ERROR_INVALID_DRIVE;
  struct stat st {};
  // Takes an absolute host path, not an OS/2 one, and refuses a folder outside the drive's root.
  if (!Within(gDrives.root[drive], host) || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return ERROR_PATH_NOT_FOUND;
  // Only the current drive moves the host's directory. For any other drive the folder is just
  // remembered, and SetCurrentDrive changes to it later. A failed chdir returns before the stored
  // directory is touched.
  if (drive == gDrives.current && chdir(host.c_str()) != 0)
    return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
  gDrives.currentDir[drive] = host;
  return NO_ERROR;
}

}  // namespace pm

using namespace pm;

extern "C" {

APIRET APIENTRY EmuHostPath(PCSZ pszOs2Path, PSZ pszHost, ULONG cbHost) {
  if (!pszOs2Path || !pszHost) return ERROR_INVALID_PARAMETER;
  std::string host;
  uint32_t rc = HostPathOf(pszOs2Path, &host);
  if (rc != NO_ERROR) return rc;
  // The terminating zero counts: a path of 10 characters needs a buffer of 11. On overflow nothing
  // is written.
  if (host.size() + 1 > cbHost) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pszHost, host.c_str(), host.size() + 1);
  return NO_ERROR;
}

APIRET APIENTRY EmuOs2Path(PCSZ pszHostPath, PSZ pszOs2, ULONG cbOs2) {
  if (!pszHostPath || !pszOs2) return ERROR_INVALID_PARAMETER;
  std::string os2;
  uint32_t rc = Os2PathOf(pszHostPath, &os2);
  if (rc != NO_ERROR) return rc;
  if (os2.size() + 1 > cbOs2) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pszOs2, os2.c_str(), os2.size() + 1);
  return NO_ERROR;
}

FILE* EmuFopen(PCSZ pszOs2Path, PCSZ pszMode) {
  if (!pszOs2Path || !pszMode) {
    errno = EINVAL;
    return nullptr;
  }
  std::string host;
  uint32_t rc = HostPathOf(pszOs2Path, &host);
  if (rc != NO_ERROR) {
    // Callers see the fopen convention, null with errno set, so the OS/2 code is translated; a
    // failure of fopen itself below leaves its own errno.
    errno = ErrnoOf(rc);
    return nullptr;
  }
  return std::fopen(host.c_str(), pszMode);
}

}  // extern "C"
