/*
 * Turns a face name and the bold and italic attributes into a font file that fontconfig picks,
 * along with the names to report and the styles left to synthesise. ChooseFace looks in a
 * process-wide cache first; on a miss Choose strips the style words, tries the alias table, then
 * the name itself, then plain sans-serif. The cache and fontconfig have separate mutexes, and
 * neither is held while the other is taken.
 */
#include "gpi/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace pm::gpi {
namespace {

struct Alias {
  const char* name;
  const char* generic;
};

// PM's own face names and the generic family each stands for.
constexpr Alias kAliases[] = {
    {"System Proportional", "sans-serif"},
    {"System Proportional Non-ISO", "sans-serif"},
    {"Helv", "sans-serif"},
    {"Helvetica", "sans-serif"},
    {"WarpSans", "sans-serif"},
    {"System Monospaced", "monospace"},
    {"System VIO", "monospace"},
    {"Courier", "monospace"},
    {"Courier New", "monospace"},
    {"Tms Rmn", "serif"},
    {"Times New Roman", "serif"},
    {"Times", "serif"},
};

// The cache of choices stops growing here, so that a flood of made-up names costs nothing.
constexpr size_t kMaxCachedChoices = 512;

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, so bytes above 0x7F must go through unsigned char.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return Lower(a) == Lower(b);
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// Splits trailing style words off a face name: "Courier Bold Italic" is Courier, bold, italic.
std::string StripStyles(std::string name, bool& bold, bool& italic) {
  // Words come off the end: "Courier Bold Italic" loses "Italic", then "Bold", and stops at
  // "Courier". A name that is a single word is kept even if that word is "Bold".
  for (;;) {
    size_t space = name.rfind(' ');
    if (space == std::string::npos) return name;
    std::string word = Lower(name.substr(space + 1));
    if (word == "bold")
      bold = true;
    else if (word == "italic" || word == "oblique")
      italic = true;
    else
      return name;
    // Trimming again copes with doubled blanks; a blank left at the end would make the next word
    // empty and stop the loop.
    name = Trim(name.substr(0, space));
  }
}

struct Match {
  std::string path;
  int index = 0;
  std::vector<std::string> families;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

// fontconfig is not to be called from several threads at once; every call here holds this.
std::mutex& FcMutex() {
  static std::mutex m;
  return m;
}

std::optional<Match> FcMatch(const std::string& family, bool bold, bool italic) {
  std::lock_guard guard(FcMutex());
  // Runs once, under the mutex; a failure is remembered, so each later call returns nullopt too.
  static bool initialised = FcInit();
  if (!initialised) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return std::nullopt;
  Match m;
  // The strings fetched belong to `found`, so they are copied into the Match before that pattern
  // is destroyed.
  FcChar8* text = nullptr;
  if (FcPatternGetString(found, FC_FILE, 0, &text) == FcResultMatch && text)
    m.path = reinterpret_cast<const char*>(text);
  // A property the font lacks leaves the default set in Match: index 0, regular, roman.
  FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
  FcPatternGetInteger(found, FC_WEIGHT, 0, &m.weight);
  FcPatternGetInteger(found, FC_SLANT, 0, &m.slant);
  for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &text) == FcResultMatch; ++i)
    m.families.emplace_back(reinterpret_cast<const char*>(text));
  FcPatternDestroy(found);
  if (m.path.empty()) return std::nullopt;
  return m;
}

const Alias* FindAlias(std::string_view name) {
  for (const Alias& a : kAliases)
    if (EqualNoCase(a.name, name)) return &a;
  return nullptr;
}

std::optional<FaceChoice> Choose(const std::string& asked, bool bold, bool italic) {
  bool nameBold = false, nameItalic = false;
  std::string base = StripStyles(Trim(asked), nameBold, nameItalic);
  // Style words add to the attributes and never cancel them.
  bold |= nameBold;
  italic |= nameItalic;
  std::optional<Match> m;
  bool known = false;
  std::string family;
  if (const Alias* alias = FindAlias(base)) {
    m = FcMatch(alias->generic, bold, italic);
    known = m.has_value();
    family = alias->name;
  } else if (!base.empty()) {
    m = FcMatch(base, bold, italic);
    // fontconfig always answers with something; the name is known only if the answer is it.
    known = m && std::any_of(m->families.begin(), m->families.end(),
                             [&](const std::string& f) { return EqualNoCase(f, base); });
    if (known) family = base;
  }
  // Only the name's style words are dropped here; `bold` and `italic` stay set. An unknown "Foo
  // Bold" therefore reports the default face name without " Bold" but is still matched as bold.
  if (!known) {
    m = FcMatch("sans-serif", bold, italic);
    family = kDefaultFaceName;
    nameBold = nameItalic = false;
  }
  if (!m) return std::nullopt;
  FaceChoice c;
  c.path = m->path;
  c.index = m->index;
  c.familyName = family;
  // Style words of the name belong to the face's name, as with PM's "Courier Bold"; styles asked
  // for by attributes do not.
  c.faceName = family + (nameBold ? " Bold" : "") + (nameItalic ? " Italic" : "");
  c.known = known;
  c.bold = bold;
  c.italic = italic;
  // A demibold file counts as bold enough, and an oblique one as italic.
  c.synthBold = bold && m->weight < FC_WEIGHT_DEMIBOLD;
  c.synthItalic = italic && m->slant == FC_SLANT_ROMAN;
  return c;
}

}  // namespace

std::optional<FaceChoice> ChooseFace(std::string_view faceName, bool bold, bool italic) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, bool, bool>, std::optional<FaceChoice>> cache;
  auto key = std::make_tuple(Lower(faceName), bold, italic);
  {
    std::lock_guard guard(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  // Chosen without the cache lock, so hits on other names need not wait for fontconfig. Two
  // threads may work out the same key; emplace keeps the first. Failures are cached as well.
  std::optional<FaceChoice> choice = Choose(std::string(faceName), bold, italic);
  std::lock_guard guard(mutex);
  if (cache.size() < kMaxCachedChoices) cache.emplace(key, choice);
  return choice;
}

}  // namespace pm::gpi
