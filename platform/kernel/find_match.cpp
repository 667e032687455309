// Name and attribute matching of the directory search.
#include <pm/pmdos.h>

#include "kernel/find.h"

namespace pm {
namespace {

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Plain `*` and `?` matching; a star remembers where to resume when the rest fails.
bool MatchPlain(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The latest star takes one more character and matching resumes after it. With "*ab" and
      // "aab", "b" fails against the second "a", so the star takes the first "a" and "ab" matches
      // the rest.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool Os2WildcardMatch(std::string_view pattern, std::string_view name) {
  if (MatchPlain(pattern, name)) return true;
  // The two special endings only concern names without a dot.
  if (name.find('.') != std::string_view::npos) return false;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return MatchPlain(pattern.substr(0, pattern.size() - 2), name);
  if (!pattern.empty() && pattern.back() == '.')
    return MatchPlain(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

bool FindAttributesMatch(uint32_t attributes, uint32_t request) {
  uint32_t must = (request >> 8) & 0xFF;
  uint32_t may = (request & 0xFF) | must;
  // Read-only and archived are left out, so they never exclude an entry here. A request of
  // FILE_DIRECTORY << 8 admits folders through `may` and rejects plain files through `must`.
  constexpr uint32_t kFiltering = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
  if (attributes & kFiltering & ~may) return false;
  return (attributes & must) == must;
}

}  // namespace pm
