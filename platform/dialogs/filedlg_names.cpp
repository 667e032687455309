/*
 * Turns typed text into a folder, a file or a pattern, and reads a folder's entries through the
 * DosFind calls. InterpretName trims the text, has AbsoluteForm tie it to the folder shown, and
 * then splits off the last part to tell a pattern from a path to resolve. FolderOf builds the
 * drive, host path and OS/2 path together, so the three stay in step. Results are gathered in
 * locals and moved out at the end, which leaves the caller's output untouched on failure.
 */
#include "dialogs/filedlg_names.h"

#include <pm/pmdos.h>
#include <pm/pmerr.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kernel/paths.h"

namespace pm::dialogs {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Adds a backslash only where one is missing: "C:\" and "A" give "C:\A", "C:\TOOLS" and "A" give
// "C:\TOOLS\A", and an empty rest leaves the folder as it is.
std::string Joined(std::string_view os2Folder, std::string_view rest) {
  std::string out(os2Folder);
  if (!out.empty() && !IsSeparator(out.back()) && !rest.empty()) out += '\\';
  out += rest;
  return out;
}

bool IsFolder(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resolves an OS/2 path that must name an existing folder.
uint32_t ResolveFolder(std::string_view os2, DialogFolder* out) {
  ResolvedPath resolved;
  uint32_t rc = ResolveOs2Path(os2, &resolved);
  if (rc != NO_ERROR) return rc;
  if (!IsFolder(resolved.host)) return ERROR_PATH_NOT_FOUND;
  *out = FolderOf(resolved.drive, resolved.host);
  return NO_ERROR;
}

// The typed name as an OS/2 path that no longer depends on the process's current directory of
// the shown drive: the dialog shows a folder of its own.
uint32_t AbsoluteForm(const DialogFolder& shown, std::string_view typed, std::string* out) {
  // The text must not be empty, since its first character is read below. With C:\TOOLS shown,
  // "C:x" and "x" both become "C:\TOOLS\x", while "\x" becomes "C:\x".
  if (typed.size() >= 2 && typed[1] == ':') {
    uint32_t drive = DriveOfName(typed.substr(0, 1));
    if (!drive) return ERROR_INVALID_DRIVE;
    std::string_view rest = typed.substr(2);
    if (drive == shown.drive && (rest.empty() || !IsSeparator(rest.front())))
      *out = Joined(shown.os2, rest);
    else
      *out = std::string(typed);  // another drive's relative path starts at its own directory
    return NO_ERROR;
  }
  *out = IsSeparator(typed.front()) ? DriveName(shown.drive) + std::string(typed)
                                    : Joined(shown.os2, typed);
  return NO_ERROR;
}

}  // namespace

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string DriveName(uint32_t drive) {
  if (drive < 1 || drive > kDriveCount) return std::string();
  return std::string{char('A' + drive - 1), ':'};
}

uint32_t DriveOfName(std::string_view text) {
  if (text.empty() || text.size() > 2 || (text.size() == 2 && text[1] != ':')) return 0;
  char c = text[0];
  if (c >= 'a' && c <= 'z') return uint32_t(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return uint32_t(c - 'A' + 1);
  return 0;
}

DialogFolder FolderOf(uint32_t drive, const std::string& host) {
  DialogFolder f;
  f.drive = drive;
  f.host = host;
  std::string root = DriveRootOf(drive);
  f.isRoot = host == root;
  f.os2 = DriveName(drive) + "\\" + RelativeOs2Dir(root, host);
  return f;
}

uint32_t FolderOfDrive(uint32_t drive, DialogFolder* out) {
  std::string host;
  uint32_t rc = CurrentDirOf(drive, &host);
  if (rc != NO_ERROR) return rc;
  *out = FolderOf(drive, host);
  return NO_ERROR;
}

std::string Os2NameIn(const DialogFolder& folder, std::string_view name) {
  return Joined(folder.os2, name);
}

uint32_t InterpretName(const DialogFolder& shown, std::string_view typedIn, TypedName* out) {
  std::string_view typed = Trimmed(typedIn);
  if (typed.empty()) return ERROR_INVALID_NAME;
  if (typed.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  std::string path;
  if (uint32_t rc = AbsoluteForm(shown, typed, &path); rc != NO_ERROR) return rc;

  size_t cut = path.find_last_of("\\/");
  size_t lastStart = cut == std::string::npos ? 2 : cut + 1;  // "D:name" has no separator
  // "C:\TOOLS\*.EXE" splits into "C:\TOOLS\" and "*.EXE"; "D:*.EXE" splits into "D:" and "*.EXE".
  std::string last = path.substr(lastStart);
  std::string folderPart = path.substr(0, lastStart);

  TypedName result;
  // Patterns are taken out before the whole path is resolved, because only the folder in front of
  // them has to exist.
  if (HasWildcard(last)) {
    if (HasWildcard(folderPart)) return ERROR_INVALID_NAME;
    if (uint32_t rc = ResolveFolder(folderPart, &result.folder); rc != NO_ERROR) return rc;
    result.kind = TypedName::Kind::kFilter;
    result.name = last;
    *out = std::move(result);
    return NO_ERROR;
  }

  ResolvedPath whole;
  if (uint32_t rc = ResolveOs2Path(path, &whole); rc != NO_ERROR) return rc;
  // An existing folder wins over a file name, so typing "SUB" enters SUB when it is there.
  if (IsFolder(whole.host)) {
    result.kind = TypedName::Kind::kFolder;
    result.folder = FolderOf(whole.drive, whole.host);
    *out = std::move(result);
    return NO_ERROR;
  }
  if (last.empty()) return ERROR_PATH_NOT_FOUND;  // "name\" asks for a folder that is not there
  size_t slash = whole.host.find_last_of('/');
  // For a host path such as "/a" the slash is at 0 and the part before it would be empty, so the
  // parent is spelled out as "/".
  std::string parent = slash == 0 ? std::string("/") : whole.host.substr(0, slash);
  if (slash == std::string::npos || !IsFolder(parent)) return ERROR_PATH_NOT_FOUND;
  result.kind = TypedName::Kind::kFile;
  result.folder = FolderOf(whole.drive, parent);
  result.name = whole.host.substr(slash + 1);
  // A missing file is still a success with exists false, which lets a new name be typed for
  // saving.
  result.exists = IsFile(whole.host);
  *out = std::move(result);
  return NO_ERROR;
}

uint32_t ListFolder(const DialogFolder& folder, FolderEntries* out) {
  FolderEntries entries;
  std::string search = Joined(folder.os2, "*");
  std::vector<char> buffer(64 * 1024);
  HDIR hdir = HDIR_CREATE;
  // On input this is the number of entries wanted, on return the number found; the buffer size is
  // the real limit on a batch.
  ULONG count = 0xffff;
  APIRET rc = DosFindFirst(search.c_str(), &hdir, FILE_DIRECTORY, buffer.data(),
                           ULONG(buffer.size()), &count, FIL_STANDARD);
  // A search that matches nothing is an empty folder, not an error.
  if (rc == ERROR_NO_MORE_FILES) {
    *out = std::move(entries);
    return NO_ERROR;
  }
  if (rc != NO_ERROR) return rc;
  constexpr size_t kHeader = offsetof(FILEFINDBUF3, achName);
  while (rc == NO_ERROR) {
    // The search writes whole entries only, chained by their offsets, inside the buffer.
    size_t at = 0;
    for (ULONG i = 0; i < count && at + kHeader < buffer.size(); ++i) {
      FILEFINDBUF3 record{};
      // The fixed part is copied out rather than read in place, as an entry's offset in the byte
      // buffer need not suit the record's alignment.
      std::memcpy(&record, buffer.data() + at, kHeader);
      std::string name(buffer.data() + at + kHeader,
                       std::min<size_t>(record.cchName, buffer.size() - at - kHeader));
      if (record.attrFile & FILE_DIRECTORY) {
        if (name != ".") entries.folders.push_back(std::move(name));
      } else {
        entries.files.push_back(std::move(name));
      }
      if (record.oNextEntryOffset == 0) break;
      at += record.oNextEntryOffset;
    }
    // The last call overwrote the count, so it is raised again or the next batch would be limited
    // to the size of the previous one.
    count = 0xffff;
    rc = DosFindNext(hdir, buffer.data(), ULONG(buffer.size()), &count);
  }
  DosFindClose(hdir);
  // The loop ends on any error, but only the end of the search means the list is complete;
  // otherwise the partial one is dropped.
  if (rc != ERROR_NO_MORE_FILES) return rc;
  *out = std::move(entries);
  return NO_ERROR;
}

}  // namespace pm::dialogs
