// libpm.so exports the functions its public headers declare (the OS/2 API and the Emu
// extensions) and nothing else: no internal of the platform, nothing the C++ runtime instantiates
// inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/elf_symbols.h"

namespace {

// Header text without comments and preprocessor lines (a #define may run on over several lines).
std::string Declarations(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      out += ' ';
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) i = text.size();
    } else if (lineStart && text[i] == '#') {
      while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) ++i;
    } else if (lineStart && (text[i] == ' ' || text[i] == '\t')) {
      out += text[i++];
    } else {
      lineStart = text[i] == '\n';
      out += text[i++];
    }
  }
  return out;
}

// The functions a header declares: every statement outside braces that is no typedef and holds
// a parameter list, named by the identifier before it.
void AddDeclaredFunctions(const std::string& header, std::set<std::string>* names) {
  std::string text = Declarations(header);
  std::string statement;
  int depth = 0;
  for (char c : text) {
    if (c == '{' || c == '}') {
      depth += c == '{' ? 1 : -1;
      continue;
    }
    if (depth > 0) continue;
    if (c != ';') {
      statement += c;
      continue;
    }
    for (const char* marker : {"PM_EXTERN_C_BEGIN", "PM_EXTERN_C_END"}) {
      for (size_t at; (at = statement.find(marker)) != std::string::npos;)
        statement.erase(at, std::char_traits<char>::length(marker));
    }
    size_t first = statement.find_first_not_of(" \t\n");
    size_t paren = statement.find('(');
    if (first != std::string::npos && statement.compare(first, 7, "typedef") != 0 &&
        paren != std::string::npos) {
      size_t end = statement.find_last_not_of(" \t\n", paren - 1);
      size_t begin = end;
      while (begin > 0 && (std::isalnum(static_cast<unsigned char>(statement[begin - 1])) ||
                           statement[begin - 1] == '_')) {
        --begin;
      }
      if (end != std::string::npos) names->insert(statement.substr(begin, end + 1 - begin));
    }
    statement.clear();
  }
}

std::set<std::string> PublicFunctions() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PM_PUBLIC_HEADERS)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream file(entry.path());
    AddDeclaredFunctions(std::string(std::istreambuf_iterator<char>(file), {}), &names);
  }
  return names;
}

std::set<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

std::string Listed(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += "\n  " + name;
  return out;
}

TEST(PmExports, TheHeaderReaderFindsEveryFormOfDeclaration) {
  std::set<std::string> names;
  AddDeclaredFunctions(
      "/* A comment; with WinNotThis(void); */\n"
      "#define PM_MACRO(a) \\\n  DosNotThisEither(a);\n"
      "PM_EXTERN_C_BEGIN\n"
      "typedef struct _REC { ULONG cb; PFN pfn; } REC;\n"
      "typedef MRESULT(EXPENTRY *PFNWP)(HWND hwnd, ULONG msg);\n"
      "BOOL APIENTRY WinFirst(HAB hab,\n                      HWND hwnd); // WinNeither(void);\n"
      "FILE* EmuSecond(PCSZ pszPath);\n"
      "HPOINTER APIENTRY\nGpiThird(void);\n"
      "PM_EXTERN_C_END\n",
      &names);
  EXPECT_EQ(names, (std::set<std::string>{"EmuSecond", "GpiThird", "WinFirst"}));
}

TEST(PmExports, TheDynamicSymbolTableHoldsThePublicFunctionsOnly) {
  const char* bin = std::getenv("PM_TEST_BIN");
  ASSERT_NE(bin, nullptr);
  std::set<std::string> exported = pm::test::DefinedDynamicSymbols(std::string(bin) + "/libpm.so");
  std::set<std::string> declared = PublicFunctions();
  ASSERT_TRUE(declared.count("WinCreateWindow") && declared.count("EmuInjectKey"));
  EXPECT_EQ(Minus(exported, declared), std::set<std::string>{})
      << "exported, but no public header declares them:" << Listed(Minus(exported, declared));
  EXPECT_EQ(Minus(declared, exported), std::set<std::string>{})
      << "declared, but not exported:" << Listed(Minus(declared, exported));
}

}  // namespace
