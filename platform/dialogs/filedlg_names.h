// The file system side of the file dialog: the folder it shows, what a name typed into it
// means, and what a folder holds. OS/2 paths go through the path unit; nothing here touches a
// window, so that it can be checked without a dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pm::dialogs {

struct DialogFolder {
  uint32_t drive = 0;  // 1 = A:
  std::string host;    // the absolute host path
  std::string os2;     // "C:\TOOLS", or "C:\" for the root
  bool isRoot = false;
};

// What a name typed into the dialog stands for, taken relative to the folder shown.
struct TypedName {
  enum class Kind { kFilter, kFolder, kFile };
  Kind kind = Kind::kFile;
  DialogFolder folder;  // where the filter applies, the folder to enter, or the file's folder
  std::string name;     // the pattern, or the file's name as it is on disk when it exists
  bool exists = false;  // a kFile that names an existing file
};

struct FolderEntries {
  std::vector<std::string> folders;  // ".." first below a root, then the subfolders
  std::vector<std::string> files;    // every file that a search shows (no hidden ones)
};

bool HasWildcard(std::string_view name);

// "C:" for drive 3; the drive of a text "C:" or "c", 0 for anything else.
std::string DriveName(uint32_t drive);
uint32_t DriveOfName(std::string_view text);

// The folder of a host path on a drive (the path must lie below the drive's root).
DialogFolder FolderOf(uint32_t drive, const std::string& host);
// The current directory of a drive. NO_ERROR or ERROR_INVALID_DRIVE.
uint32_t FolderOfDrive(uint32_t drive, DialogFolder* out);

// The OS/2 name of `name` in the folder: "C:\TOOLS\A.EXE".
std::string Os2NameIn(const DialogFolder& folder, std::string_view name);

// Reads a typed name: a pattern (its last part has * or ?), a folder that exists, or a file in
// a folder that exists. A drive letter, a leading backslash and relative parts ("..", "sub\x")
// are taken as OS/2 takes them, relative to `shown` on its own drive.
// NO_ERROR, ERROR_INVALID_NAME, ERROR_INVALID_DRIVE, ERROR_PATH_NOT_FOUND or
// ERROR_FILENAME_EXCED_RANGE.
uint32_t InterpretName(const DialogFolder& shown, std::string_view typed, TypedName* out);

// The folders and files in a folder, sorted as OS/2 sorts them. NO_ERROR or the search's error.
uint32_t ListFolder(const DialogFolder& folder, FolderEntries* out);

}  // namespace pm::dialogs
