// Looking for files: a directory search with a callback per file, a search along a path-list
// environment variable, and the test whether a name names an existing file.
#include <pm/pmemu.h>
#include <sys/stat.h>
#include <vimb/vimbcont.h>
#include <vimb/vimbcore.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "controls/text_compare.h"

namespace vimb {
namespace {

// The room of the search specification, drive to pattern.
constexpr size_t kMaxSearchSpec = 255;
constexpr std::string_view kExeExtension = ".exe";

ULONG MatchesName(PCSZ found, ULONG_PTR wanted) {
  return EqualNoCase(found, reinterpret_cast<const char*>(wanted));
}

// "*" and the name's extension from its first dot, or "*.*" for a name without one.
std::string PatternFor(std::string_view fileName) {
  size_t dot = fileName.find('.');
  return dot == std::string_view::npos ? "*.*" : "*" + std::string(fileName.substr(dot));
}

// Opened for reading and no directory: host systems open directories for reading too.
bool IsReadableFile(const std::string& os2Path) {
  FILE* file = EmuFopen(os2Path.c_str(), "r");
  if (!file) return false;
  struct stat info {};
  bool isFile = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
  std::fclose(file);
  return isFile;
}

// A folder named in a path list that does not exist is common (PATH keeps folders of programs
// long gone) and no error: the list's search passes over it, as DosExecPgm does. A folder the
// caller names itself is reported.
enum class MissingDirectory { kReported, kPassedOver };

ULONG SearchDirectory(PCSZ pszDirectory, PCSZ pszPattern, PFNFILEFOUND found, ULONG_PTR user,
                      MissingDirectory missing) {
  if (!pszDirectory || !pszPattern || !found) return 0;
  std::string searchSpec = pszDirectory;
  if (!searchSpec.empty() && (searchSpec.back() == '\\' || searchSpec.back() == '/'))
    searchSpec.pop_back();
  searchSpec += '\\';
  searchSpec += pszPattern;
  if (searchSpec.size() > kMaxSearchSpec) return 0;

  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry{};
  ULONG count = 1;
  APIRET rc = DosFindFirst(searchSpec.c_str(), &hdir, FILE_ARCHIVED | FILE_READONLY, &entry,
                           sizeof entry, &count, FIL_STANDARD);
  if (rc != NO_ERROR) {
    bool absent = rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND;
    if (rc != ERROR_NO_MORE_FILES && !(absent && missing == MissingDirectory::kPassedOver))
      ReportError("FileDirSearch", 1, rc);
    if (hdir != HDIR_CREATE) DosFindClose(hdir);
    return 0;
  }
  ULONG result = 0;
  for (;;) {
    result = found(entry.achName, user);
    if (result != 0) break;
    count = 1;
    if (DosFindNext(hdir, &entry, sizeof entry, &count) != NO_ERROR) break;
  }
  DosFindClose(hdir);
  return result;
}

// Searches the directories of a ";"-separated list in order: every text before a ";", and
// the text after the last one when it is not empty. An empty directory between two ";" is the
// root of the current drive, unless it is skipped as DosExecPgm skips it.
bool SearchDirectories(std::string_view list, const std::string& fileName,
                       const std::string& pattern, bool skipEmpty) {
  auto wanted = reinterpret_cast<ULONG_PTR>(fileName.c_str());
  for (size_t start = 0;;) {
    size_t end = list.find(';', start);
    bool last = end == std::string_view::npos;
    std::string directory(list.substr(start, last ? std::string_view::npos : end - start));
    if (!directory.empty() || (!skipEmpty && !last)) {
      if (SearchDirectory(directory.c_str(), pattern.c_str(), MatchesName, wanted,
                          MissingDirectory::kPassedOver) != 0)
        return true;
    }
    if (last) return false;
    start = end + 1;
  }
}

// A bare name is where DosExecPgm finds programs: along PATH, and nowhere else.
bool IsFileByName(const std::string& name, bool bare) {
  if (!bare) return IsReadableFile(name);
  PCSZ path = nullptr;
  if (DosScanEnv("PATH", &path) != NO_ERROR || !path) return false;
  return SearchDirectories(path, name, PatternFor(name), true);
}

bool EndsWithExe(std::string_view name) {
  return name.size() > kExeExtension.size() &&
         EqualNoCase(name.substr(name.size() - kExeExtension.size()), kExeExtension);
}

}  // namespace
}  // namespace vimb

using namespace vimb;

extern "C" {

ULONG FileDirSearch(PCSZ pszDirectory, PCSZ pszPattern, PFNFILEFOUND found, ULONG_PTR user) {
  return SearchDirectory(pszDirectory, pszPattern, found, user, MissingDirectory::kReported);
}

ULONG FileSearchEnvPath(PCSZ pszFileName, PCSZ pszPattern, PCSZ pszVariable) {
  if (!pszFileName || !pszVariable) return 0;
  PCSZ value = nullptr;
  if (DosScanEnv(pszVariable, &value) != NO_ERROR || !value) return 0;
  const std::string fileName = pszFileName;
  const std::string pattern = pszPattern ? std::string(pszPattern) : PatternFor(fileName);
  return SearchDirectories(value, fileName, pattern, false);
}

ULONG FileIsValid(PCSZ pszPath) {
  if (!pszPath || !*pszPath) return 0;
  const std::string name = pszPath;
  bool bare = name.find_first_of("\\/:") == std::string::npos;
  if (IsFileByName(name, bare)) return 1;
  // Host programs have no extension; DosExecPgm runs them by their OS/2 names all the same.
  if (EndsWithExe(name))
    return IsFileByName(name.substr(0, name.size() - kExeExtension.size()), bare);
  return 0;
}

}  // extern "C"
