/*
 * Turns a list of library names into a LibrarySet held in memory. Each name is resolved to a host
 * path, the file is read whole, ParseLibrary checks it, and its titles and text are converted for
 * drawing. The files are handled one at a time in the order named, which becomes the search order
 * of the set. No state is kept between calls.
 */
#include "help/library_search.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "help/library_file.h"
#include "help/text_codec.h"
#include "kernel/environment.h"
#include "kernel/module_registry.h"
#include "kernel/paths.h"

namespace pm::help {
namespace {

bool IsFile(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host path of an OS/2 name, when it is an existing file.
std::string Existing(const std::string& os2) {
  std::string host;
  if (HostPathOf(os2.c_str(), &host) != 0 || !IsFile(host)) return {};
  return host;
}

// Empty items are dropped, so "a;;b;" gives "a" and "b", and an empty list gives none. At the last
// item `end` is list.size(), and the step to end + 1 ends the loop.
std::vector<std::string> SplitList(std::string_view list, char separator) {
  std::vector<std::string> items;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) items.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Adds a separator only where the folder lacks one: "C:\HELP" and "C:\HELP\" both give
// "C:\HELP\x". An empty folder leaves the name bare.
std::string InFolder(std::string folder, std::string_view name) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + std::string(name);
}

// Panel names are not converted: they stay as parsed, and FindPanelByName has to be given them in
// that form.
void ConvertText(Library& library) {
  library.title = Utf8ToCp850Lenient(library.title);
  for (Panel& p : library.panels) {
    p.title = Utf8ToCp850Lenient(p.title);
    for (Block& b : p.blocks)
      for (Run& r : b.runs) r.text = Utf8ToCp850Lenient(r.text);
  }
}

}  // namespace

std::string FindLibraryFile(std::string_view name) {
  if (name.empty()) return {};
  std::string file(name);
  if (file.find_first_of("\\/:") != std::string::npos) return Existing(file);
  if (std::string found = Existing(file); !found.empty()) return found;
  if (std::string help; Os2Variable("HELP", &help))
    for (const std::string& folder : SplitList(help, ';'))
      if (std::string found = Existing(InFolder(folder, file)); !found.empty()) return found;
  std::string exe = module::ExecutablePath();
  std::string os2Folder;
  // The slash stays in the folder, so a program in the root gives "/" and not an empty path.
  if (size_t slash = exe.rfind('/');
      slash != std::string::npos && Os2PathOf(exe.substr(0, slash + 1), &os2Folder) == 0)
    return Existing(InFolder(os2Folder, file));
  return {};
}

LibraryLoad LoadLibraries(std::string_view names) {
  LibraryLoad load;
  std::vector<Library> libraries;
  std::vector<std::string> list = SplitList(names, ' ');
  if (list.empty()) {
    load.error = HMERR_OPEN_LIB_FILE;
    load.detail = "no help library is named";
    return load;
  }
  for (const std::string& name : list) {
    std::string host = FindLibraryFile(name);
    if (host.empty()) {
      load.error = HMERR_OPEN_LIB_FILE;
      load.detail = name + ": not found";
      return load;
    }
    FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) {
      load.error = HMERR_OPEN_LIB_FILE;
      load.detail = name + ": cannot be opened";
      return load;
    }
    // Reading stops past the largest library there can be; the parser refuses what is longer.
    std::string text;
    char buffer[65536];
    size_t n;
    // A file of exactly kMaxLibraryBytes gets one more read, which tells it from a longer one;
    // `text` can pass the limit by one buffer at most.
    while (text.size() <= kMaxLibraryBytes && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      text.append(buffer, n);
    // fread gives 0 both at the end and on an error; the stream must be asked which before fclose
    // ends it.
    bool readFailed = std::ferror(f) != 0;
    std::fclose(f);
    if (readFailed) {
      load.error = HMERR_READ_LIB_FILE;
      load.detail = name + ": cannot be read";
      return load;
    }
    LibraryParse parsed = ParseLibrary(text);
    if (!parsed.ok) {
      load.error = HMERR_INVALID_LIB_FILE;
      load.detail = name + ": line " + std::to_string(parsed.errorLine) + ": " + parsed.error;
      return load;
    }
    ConvertText(parsed.library);
    libraries.push_back(std::move(parsed.library));
  }
  // The set is filled only here, so every error return above leaves it empty, even when earlier
  // libraries were read well.
  load.set = LibrarySet(std::move(libraries));
  return load;
}

}  // namespace pm::help
