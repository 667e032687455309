// pmipfc: compiles help source into the help library that the help manager reads.
//
//   pmipfc SOURCE.ipf OUTPUT.HLP
//
// Faults are reported as "SOURCE:LINE: error: what", and then no library is written (one left
// from an earlier run is removed, so that a build never goes on with stale help).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "help/library_file.h"
#include "ipf_compiler.h"

namespace {

constexpr size_t kMaxSourceBytes = 16u << 20;

int Usage(FILE* to) {
  std::fprintf(to,
               "usage: pmipfc SOURCE.ipf OUTPUT.HLP\n"
               "Compiles help source into a help library for the help manager.\n");
  return to == stdout ? 0 : 2;
}

bool ReadFile(const char* path, std::string* text) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text->size() <= kMaxSourceBytes)
    text->append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Written beside the target and renamed over it, so that the library is whole or absent.
bool WriteFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return Usage(stdout);
  if (argc != 3) return Usage(stderr);
  const char* sourcePath = argv[1];
  std::string outputPath = argv[2];
  std::string source;
  if (!ReadFile(sourcePath, &source)) {
    std::fprintf(stderr, "pmipfc: cannot read %s: %s\n", sourcePath, std::strerror(errno));
    return 1;
  }
  if (source.size() > kMaxSourceBytes) {
    std::fprintf(stderr, "pmipfc: %s is larger than %zu bytes\n", sourcePath, kMaxSourceBytes);
    return 1;
  }
  pm::ipfc::Compiled compiled = pm::ipfc::Compile(source);
  if (!compiled.Ok()) {
    for (const pm::ipfc::Diagnostic& d : compiled.errors)
      std::fprintf(stderr, "%s:%zu: error: %s\n", sourcePath, d.line, d.message.c_str());
    std::remove(outputPath.c_str());
    return 1;
  }
  if (!WriteFile(outputPath, pm::help::FormatLibrary(compiled.library))) {
    std::fprintf(stderr, "pmipfc: cannot write %s: %s\n", outputPath.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
