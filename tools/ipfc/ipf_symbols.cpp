/*
 * Looks up a symbol name in a fixed table and gives its replacement text. The table is built at
 * compile time and never changes, so a lookup needs no setup and keeps no state. Several names may
 * share one text, as dash, hyphen and minus do, but a name must appear once and in its sorted
 * place.
 */
#include "ipf_symbols.h"

#include <algorithm>
#include <iterator>

namespace pm::ipfc {
namespace {

// Both members refer to string literals, so a pointer handed out stays valid for the whole run.
struct Symbol {
  std::string_view name;
  const char* text;
};

// Sorted by name, for the binary search. Characters outside code page 850 have the nearest
// character of it instead (a bullet is a small square, quotes are straight).
constexpr Symbol kSymbols[] = {
    {"AA", "Å"},        {"AE", "Æ"},        {"Ae", "Ä"},       {"Ao", "Å"},     {"Cc", "Ç"},
    {"Ea", "É"},        {"Lsterling", "£"}, {"Nt", "Ñ"},       {"Oe", "Ö"},     {"Os", "Ø"},
    {"Ue", "Ü"},        {"aa", "å"},        {"ac", "â"},       {"ae", "ä"},     {"aelig", "æ"},
    {"ag", "à"},        {"amp", "&"},       {"apos", "'"},     {"aster", "*"},  {"atsign", "@"},
    {"bsl", "\\"},      {"bullet", "■"},    {"caret", "^"},    {"cc", "ç"},     {"cdq", "\""},
    {"cent", "¢"},      {"colon", ":"},     {"comma", ","},    {"copyr", "©"},  {"csq", "'"},
    {"dash", "-"},      {"degree", "°"},    {"div", "÷"},      {"dollar", "$"}, {"ea", "é"},
    {"ec", "ê"},        {"ee", "ë"},        {"eg", "è"},       {"eq", "="},     {"frac12", "½"},
    {"frac14", "¼"},    {"gt", ">"},        {"hyphen", "-"},   {"ia", "í"},     {"ic", "î"},
    {"ie", "ï"},        {"ig", "ì"},        {"inve", "¡"},     {"invq", "¿"},   {"lbrc", "{"},
    {"lbrk", "["},      {"lnot", "¬"},      {"lpar", "("},     {"lt", "<"},     {"minus", "-"},
    {"mu", "µ"},        {"nt", "ñ"},        {"numsign", "#"},  {"oa", "ó"},     {"oc", "ô"},
    {"odq", "\""},      {"oe", "ö"},        {"og", "ò"},       {"os", "ø"},     {"osq", "'"},
    {"para", "¶"},      {"percent", "%"},   {"period", "."},   {"plus", "+"},   {"pm", "±"},
    {"qmark", "?"},     {"quot", "\""},     {"rbl", "\u00A0"}, {"rbrc", "}"},   {"rbrk", "]"},
    {"reg", "®"},       {"rpar", ")"},      {"sect", "§"},     {"semi", ";"},   {"slr", "/"},
    {"splitvbar", "¦"}, {"ss", "ß"},        {"sup2", "²"},     {"tilde", "~"},  {"times", "×"},
    {"ua", "ú"},        {"uc", "û"},        {"ue", "ü"},       {"ug", "ù"},     {"us", "_"},
    {"vbar", "|"},      {"xclm", "!"},      {"yen", "¥"},
};

}  // namespace

const char* SymbolText(std::string_view name) {
  // Finds the first entry not less than the name, which need not be a match: "al" lands on "amp",
  // and "zz" on the end. Hence both checks below, the end first, as it must not be dereferenced.
  // Upper case sorts before lower, so "Ue" stands ahead of "aa".
  auto it = std::lower_bound(std::begin(kSymbols), std::end(kSymbols), name,
                             [](const Symbol& s, std::string_view n) { return s.name < n; });
  return it != std::end(kSymbols) && it->name == name ? it->text : nullptr;
}

}  // namespace pm::ipfc
