// libvimb.so as a module: it exports its export list and nothing else, is known as "VIMB", and
// its initialisation and termination routine sets up and gives up the shared data.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/shared_data.h"
#include "vimb_desktop_test.h"

namespace {

const std::set<std::string> kExports = {
    "ClassNameQueryIndex",
    "ConvertMsgToText",
    "DlgQueryDlgScale",
    "EnumChildWindows",
    "EnumWindows",
    "FileBufferLoad",
    "FileDirGetINI",
    "FileDirQueryCurDir",
    "FileDirSearch",
    "FileGetName",
    "FileIsValid",
    "FileSearchEnvPath",
    "FindWindow",
    "LBItemIsSelected",
    "LBItemQuery",
    "LBItemSelect",
    "LBSelectAll",
    "ListAdd",
    "ListCreate",
    "ListDestroy",
    "ListFind",
    "ListIsEmpty",
    "ListPop",
    "ListQuery",
    "ListRemove",
    "MemCopy",
    "MemManager",
    "MenuItemCheck",
    "MenuItemDelete",
    "MenuItemEnable",
    "MenuItemInsert",
    "MenuItemModify",
    "MenuItemQueryWindow",
    "MenuQueryItem",
    "ProcessInfoCallback",
    "ProcessInfoInit",
    "ProcessInfoQueryEnvironment",
    "ProcessInfoQueryFPath",
    "ProcessInfoQueryHmod",
    "ProcessInfoQueryPID",
    "ProcessInfoQueryPPID",
    "ProcessInfoQueryProc",
    "ProcessInfoQueryStatus",
    "ProcessInfoQueryTID",
    "ProcessInfoQueryText",
    "ProcessInfoQueryType",
    "ProcessInfoQueryWindow",
    "ProcessInfoRelease",
    "ProcessInfoSetBrowse",
    "ProcessInfoSetLevel",
    "ReportArgs",
    "ReportError",
    "ReportMsg",
    "ReportQmsg",
    "StrFromWC",
    "StyleAddStyles",
    "SwitchListItemQuery",
    "TSLBOwnerProc",
    "TSLBRegisterClass",
    "TextCopy",
    "TreeCreate",
    "TreeDestroy",
    "TreeIsEmpty",
    "TreeNodeDelete",
    "TreeNodeFind",
    "TreeNodeInsert",
    "TreeTraverse",
    "WinFrameFromWindow",
    "WinMouseCallback",
    "WinMouseInit",
    "WinMouseTerm",
    "WinSizeFrame",
    "WinWindowFind",
};

std::string LibraryPath() {
  return vimb::test::VimbDesktopTest::BinPath("libvimb.so");
}

// The symbols that a shared object defines in its dynamic symbol table, read from the file.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(file)), {});
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_shoff + size_t(header->e_shnum) * sizeof(Elf64_Shdr) > image.size()) {
    return names;
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      const Elf64_Sym& symbol = symbols[s];
      int binding = ELF64_ST_BIND(symbol.st_info);
      // Undefined symbols are imports; the absolute one names the version of the export list.
      if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS) continue;
      if (binding != STB_GLOBAL && binding != STB_WEAK) continue;
      names.insert(image.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

TEST(VimbExports, TheDynamicSymbolTableHoldsTheExportListOnly) {
  std::set<std::string> defined = DefinedDynamicSymbols(LibraryPath());
  EXPECT_EQ(defined, kExports);
}

class VimbModuleTest : public vimb::test::VimbDesktopTest {};

TEST_F(VimbModuleTest, LoadsAsVimbAndHoldsTheSharedDataWhileLoaded) {
  char failed[CCHMAXPATH] = {};
  HMODULE loaded = NULLHANDLE;
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, LibraryPath().c_str(), &loaded), NO_ERROR)
      << failed;
  // The loaded library, looked at through the host's loader without loading it again.
  void* module = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr) << dlerror();

  auto queryIndex = reinterpret_cast<USHORT (*)(PCSZ)>(dlsym(module, "ClassNameQueryIndex"));
  ASSERT_NE(queryIndex, nullptr);
  EXPECT_EQ(queryIndex("#1"), CLASSINDEX_FRAME);
  for (const std::string& name : kExports) EXPECT_NE(dlsym(module, name.c_str()), nullptr) << name;
  EXPECT_EQ(dlsym(module, "JournalPut"), nullptr);
  EXPECT_EQ(dlsym(module, "_ZN4vimb10JournalPutEPNS_11JournalRingEPK5_QMSGj"), nullptr);
  EXPECT_EQ(dlsym(module, "_ZN4vimb13SharedDataGetEv"), nullptr);
  dlclose(module);

  HMODULE hmod = NULLHANDLE;
  EXPECT_EQ(DosQueryModuleHandle("VIMB", &hmod), NO_ERROR);
  EXPECT_EQ(hmod, loaded);

  // The first load of the desktop ran the initialisation, which set up the shared data.
  PVOID block = nullptr;
  ASSERT_EQ(DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ), NO_ERROR);
  EXPECT_EQ(static_cast<vimb::SharedData*>(block)->header.ready, vimb::kSharedDataReady);
  DosFreeMem(block);

  // The last user freeing the library ran the termination, which gave the block up.
  ASSERT_EQ(DosFreeModule(loaded), NO_ERROR);
  EXPECT_EQ(DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ), ERROR_FILE_NOT_FOUND);
}

TEST_F(VimbModuleTest, AProgramLinkedWithTheLibrarySetsUpTheSharedDataWhenItJoins) {
  pid_t pid = SpawnVimbProgram("vimb_module_child", {});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitVimbChild(pid), 0);
  // It was the library's only user, so its end ran the termination.
  PVOID block = nullptr;
  EXPECT_EQ(DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ), ERROR_FILE_NOT_FOUND);
}

}  // namespace
