// A help table as the help manager keeps it: copied out of the application's HELPTABLE and its
// HELPSUBTABLEs when the table is loaded, checked on the way, so that later lookups never touch
// the application's memory again.
#pragma once

#include <pm/pmhelp.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pm::help {

inline constexpr size_t kMaxTableEntries = 4096;
inline constexpr size_t kMaxSubtableEntries = 16384;
inline constexpr size_t kMaxSubtableEntrySize = 64;

struct TableEntry {
  uint16_t window = 0;                               // id of the frame or dialog
  uint16_t extPanel = 0;                             // its extended help panel, 0: none
  std::vector<std::pair<uint16_t, uint16_t>> items;  // control or menu item id, panel
};

class HelpTable {
 public:
  bool Empty() const { return entries_.empty(); }
  // The first entry for the window id.
  const TableEntry* Entry(uint16_t window) const;
  // The panel of a control in an entry's subtable (the first entry for it), 0 when none.
  static uint16_t PanelOf(const TableEntry& entry, uint16_t control);

  // Copies a HELPTABLE and its subtables: 0, or HMERR_HELPTABLE_UNDEFINE for a table that
  // cannot be read or has no end within kMaxTableEntries, or HMERR_INVALID_HELPSUBITEM_SIZE for
  // a subtable whose entry size is below 2 or whose end is missing.
  static ULONG Copy(const HELPTABLE* table, HelpTable* out);
  // The help table resource `id` of module `hmod` (0: the program), copied the same way.
  static ULONG Load(HMODULE hmod, ULONG id, HelpTable* out);

 private:
  std::vector<TableEntry> entries_;
};

// The resource id that a HELPINIT carries in place of a table pointer (0xFFFF0000 | id, widened
// to a pointer with or without its sign).
std::optional<uint16_t> ResourceIdOf(const HELPTABLE* table);

}  // namespace pm::help
