/*
 * Converts path variables between their host and OS/2 forms and serves the calling process's OS/2
 * view. A whole environment runs entry by entry through ConvertEntries, which hands each value to
 * Os2ValueOf or HostValueOf; these choose by the variable's name whether to copy it, convert one
 * path or convert a list. Os2EnvironmentArea applies this to environ and keeps the result in a
 * store shared by all threads under a mutex, and Os2Variable searches that area.
 */
#include "kernel/environment.h"

#include <pm/pmerr.h>

#include <algorithm>
#include <list>
#include <mutex>

#include "kernel/exec_args.h"
#include "kernel/paths.h"

extern char** environ;

namespace pm {
namespace {

constexpr std::string_view kLists[] = {"PATH", "DPATH", "HELP", "BOOKSHELF", "INCLUDE", "LIB"};
constexpr std::string_view kSingles[] = {"TMP", "TEMP", "USER_INI", "SYSTEM_INI"};

bool HasDrive(std::string_view value) {
  return value.size() >= 2 && value[1] == ':' &&
         ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
}

// The views point into `list`, which must outlive them. Empty items are dropped, so "a::b" yields
// "a" and "b".
std::vector<std::string_view> Items(std::string_view list, char separator) {
  std::vector<std::string_view> items;
  for (size_t start = 0; start <= list.size();) {
    // Without a further separator, find gives npos and min turns that into the end of the list;
    // start then passes size() and the loop stops.
    size_t end = std::min(list.find(separator, start), list.size());
    if (end > start) items.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::string Swapped(std::string_view path, char from, char to) {
  std::string out(path);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

// A relative path stays relative, so that it keeps meaning "from the current directory".
std::optional<std::string> Os2ItemOf(std::string_view host) {
  if (host.empty()) return std::nullopt;
  if (host[0] != '/') return Swapped(host, '/', '\\');
  std::string os2;
  if (Os2PathOf(host, &os2) != NO_ERROR) return std::nullopt;
  return os2;
}

std::optional<std::string> HostItemOf(std::string_view os2) {
  if (os2.empty()) return std::nullopt;
  if (os2[0] != '\\' && os2[0] != '/' && !HasDrive(os2)) return Swapped(os2, '\\', '/');
  std::string host;
  // HostPathOf takes a C string, and a view into a list does not end in '\0' at the item's end,
  // hence the copy.
  if (HostPathOf(std::string(os2).c_str(), &host) != NO_ERROR) return std::nullopt;
  return host;
}

using ItemConversion = std::optional<std::string> (*)(std::string_view);

// A list converted item by item; items that cannot be converted are left out.
std::optional<std::string> ConvertList(std::string_view list, char from, char to,
                                       ItemConversion convert) {
  std::string out;
  for (std::string_view item : Items(list, from)) {
    std::optional<std::string> converted = convert(item);
    if (!converted) continue;
    // Testing `out` rather than the item's position avoids a leading separator when the first
    // items were left out. From ':' to ';', "bin::tools/x" becomes "bin;tools\x".
    if (!out.empty()) out += to;
    out += *converted;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

using ValueConversion = std::optional<std::string> (*)(std::string_view, std::string_view);

std::vector<std::string> ConvertEntries(const std::vector<std::string>& entries,
                                        ValueConversion convert) {
  std::vector<std::string> out;
  // One more than the entries, for the TMP that Os2EnvironmentOf may append.
  out.reserve(entries.size() + 1);
  for (const std::string& entry : entries) {
    size_t eq = entry.find('=');
    if (eq == std::string::npos) {
      out.push_back(entry);
      continue;
    }
    std::string_view name(entry.data(), eq);
    // A value that cannot be converted removes the whole entry instead of leaving the name with an
    // empty value.
    if (std::optional<std::string> value = convert(name, std::string_view(entry).substr(eq + 1)))
      out.push_back(std::string(name) + "=" + *value);
  }
  return out;
}

std::optional<std::string> HostVariable(const std::vector<std::string>& entries,
                                        std::string_view name) {
  for (const std::string& entry : entries)
    if (entry.size() > name.size() && NameOf(entry) == name) return entry.substr(name.size() + 1);
  return std::nullopt;
}

// The OS/2 view of the host environment last seen, kept with every view made before it: each
// one may still be in use by whoever was given it.
struct Views {
  std::mutex mutex;
  std::string host;  // the host environment the newest view was made of, entries '\0'-ended
  // A list, because adding an area must not move the earlier strings: callers hold pointers into
  // them.
  std::list<std::string> areas;
};

Views& TheViews() {
  static Views* views = new Views;
  return *views;
}

}  // namespace

PathVariable PathVariableOf(std::string_view name) {
  if (std::find(std::begin(kLists), std::end(kLists), name) != std::end(kLists))
    return PathVariable::kList;
  if (std::find(std::begin(kSingles), std::end(kSingles), name) != std::end(kSingles))
    return PathVariable::kSingle;
  return PathVariable::kNone;
}

bool InOs2Form(std::string_view value) {
  return value.find_first_of(";\\") != std::string_view::npos || HasDrive(value);
}

std::optional<std::string> Os2ValueOf(std::string_view name, std::string_view hostValue) {
  PathVariable kind = PathVariableOf(name);
  if (kind == PathVariable::kNone || InOs2Form(hostValue)) return std::string(hostValue);
  if (kind == PathVariable::kSingle) return Os2ItemOf(hostValue);
  return ConvertList(hostValue, ':', ';', Os2ItemOf);
}

std::optional<std::string> HostValueOf(std::string_view name, std::string_view os2Value) {
  PathVariable kind = PathVariableOf(name);
  if (kind == PathVariable::kNone || !InOs2Form(os2Value)) return std::string(os2Value);
  if (kind == PathVariable::kSingle) return HostItemOf(os2Value);
  return ConvertList(os2Value, ';', ':', HostItemOf);
}

std::vector<std::string> Os2EnvironmentOf(const std::vector<std::string>& hostEntries) {
  std::vector<std::string> out = ConvertEntries(hostEntries, Os2ValueOf);
  // Looks at the converted entries, so a host TMP that was dropped in conversion counts as missing
  // too.
  bool hasTmp =
      std::any_of(out.begin(), out.end(), [](const std::string& e) { return NameOf(e) == "TMP"; });
  if (hasTmp) return out;
  // The library's log and the programs' temporary files go to TMP, so a fresh machine where
  // nobody set it still needs a folder there that can be written.
  std::optional<std::string> tmpdir = HostVariable(hostEntries, "TMPDIR");
  // Converted under the name TMP, since TMPDIR is not a path variable here and would be copied
  // unchanged.
  std::optional<std::string> tmp = tmpdir ? Os2ValueOf("TMP", *tmpdir) : std::nullopt;
  if (!tmp) tmp = Os2ValueOf("TMP", "/tmp");
  if (tmp) out.push_back("TMP=" + *tmp);
  return out;
}

std::vector<std::string> HostEnvironmentOf(const std::vector<std::string>& os2Entries) {
  return ConvertEntries(os2Entries, HostValueOf);
}

const char* Os2EnvironmentArea() {
  std::string host;
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    entries.emplace_back(*e);
    host += *e;
    // The terminator makes entry boundaries count in the comparison below: "AB", "C" differs from
    // "A", "BC".
    host += '\0';
  }
  Views& views = TheViews();
  std::lock_guard guard(views.mutex);
  // The empty() test matters for an empty environment, which equals the initial `host` and would
  // otherwise reach back() with no area made.
  if (views.areas.empty() || host != views.host) {
    views.areas.push_back(EnvironmentArea(Os2EnvironmentOf(entries)));
    views.host = std::move(host);
  }
  return views.areas.back().data();
}

bool Os2Variable(std::string_view name, std::string* value) {
  // An empty name would match an entry that begins with '='.
  if (name.empty()) return false;
  for (const char* e = Os2EnvironmentArea(); *e; e += std::char_traits<char>::length(e) + 1) {
    std::string_view entry(e);
    // The size test keeps the index in range, and the '=' test stops "TMP" from matching
    // "TMPDIR=x".
    if (entry.size() > name.size() && entry[name.size()] == '=' && entry.starts_with(name)) {
      *value = std::string(entry.substr(name.size() + 1));
      return true;
    }
  }
  return false;
}

}  // namespace pm
