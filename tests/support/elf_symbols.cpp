/*
 * Reads an object file into memory and walks its section headers in place, without loading the
 * object. Both queries get the bytes from ImageOf, let HeaderOf accept or reject them, and pair
 * each section of the wanted type through sh_link with the string table its offsets index.
 * Pointers into the image last only as long as the local vector, so results are copied into
 * strings.
 */
#include "support/elf_symbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace pm::test {
namespace {

// Read in one go: a character at a time, the tree's hundreds of megabytes of objects take
// minutes in a build without optimisation.
std::vector<char> ImageOf(const std::string& path) {
  // Opening at the end lets tellg give the size. A missing or empty file yields an empty image,
  // which HeaderOf rejects as too short.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return {};
  std::streamoff size = file.tellg();
  if (size <= 0) return {};
  std::vector<char> image(static_cast<size_t>(size));
  file.seekg(0);
  if (!file.read(image.data(), size)) return {};
  return image;
}

// The ELF header when the image is a whole 64-bit ELF object with its section table.
const Elf64_Ehdr* HeaderOf(const std::vector<char>& image) {
  if (image.size() < sizeof(Elf64_Ehdr)) return nullptr;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  // With e_shoff 1000 and 10 section headers of 64 bytes, the image must have at least 1640 bytes.
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_shoff + size_t(header->e_shnum) * sizeof(Elf64_Shdr) > image.size()) {
    return nullptr;
  }
  return header;
}

}  // namespace

std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::vector<char> image = ImageOf(path);
  std::set<std::string> names;
  const Elf64_Ehdr* header = HeaderOf(image);
  if (!header) return names;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    if (sections[i].sh_offset + sections[i].sh_size > image.size() ||
        strings.sh_offset + strings.sh_size > image.size()) {
      continue;
    }
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    // Division drops a trailing partial entry: 72 bytes hold three 24-byte symbols, and so do 80.
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      const Elf64_Sym& symbol = symbols[s];
      int binding = ELF64_ST_BIND(symbol.st_info);
      // Undefined symbols are imports; the absolute ones name the versions of the export list.
      if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS) continue;
      if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
      if (symbol.st_name >= strings.sh_size) continue;
      // A name defined under several symbol versions collapses to one entry in the set.
      names.insert(image.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

std::optional<std::vector<std::string>> LibrarySearchPath(const std::string& path) {
  std::vector<char> image = ImageOf(path);
  const Elf64_Ehdr* header = HeaderOf(image);
  if (!header) return std::nullopt;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  std::vector<std::string> entries;
  for (int i = 0; i < header->e_shnum; ++i) {
    const Elf64_Shdr& dynamic = sections[i];
    if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[dynamic.sh_link];
    if (dynamic.sh_offset + dynamic.sh_size > image.size() ||
        strings.sh_offset + strings.sh_size > image.size()) {
      continue;
    }
    const auto* tags = reinterpret_cast<const Elf64_Dyn*>(image.data() + dynamic.sh_offset);
    const char* runpath = nullptr;
    const char* rpath = nullptr;
    // DT_NULL ends the list even when the section has room for more entries.
    for (size_t t = 0; t < dynamic.sh_size / sizeof(Elf64_Dyn) && tags[t].d_tag != DT_NULL; ++t) {
      // The value is checked before the tag, so entries holding large addresses are skipped as
      // well; for the two path tags it is a string table offset.
      if (tags[t].d_un.d_val >= strings.sh_size) continue;
      const char* text = image.data() + strings.sh_offset + tags[t].d_un.d_val;
      if (tags[t].d_tag == DT_RUNPATH) runpath = text;
      if (tags[t].d_tag == DT_RPATH) rpath = text;
    }
    const char* list = runpath ? runpath : rpath;
    // An object without either tag ends with an empty list, distinct from the nullopt of a
    // rejected file.
    if (!list) continue;
    std::string all = list;
    // For "/a::/b", start goes 0, 3, 4 and the entries are "/a", "" and "/b".
    for (size_t start = 0;;) {
      size_t end = all.find(':', start);
      entries.push_back(all.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return entries;
}

}  // namespace pm::test
