/*
 * Copies help tables into a HelpTable and looks panels up in it. Load finds a resource and passes
 * its table to Copy, which reads entries through SafeRead and has CopySubtable collect their
 * control and panel pairs. A lookup takes Entry's result to PanelOf.
 */
#include "help/help_table.h"

#include "dialogs/resources.h"
#include "help/safe_copy.h"

namespace pm::help {
namespace {

// The first USHORT gives the length of each entry in USHORTs: with 3, entries start at words 1, 4
// and 7, and the third word of each is ignored.
ULONG CopySubtable(const HELPSUBTABLE* sub, TableEntry* entry) {
  USHORT size;
  if (!SafeRead(sub, &size, sizeof size)) return HMERR_INVALID_HELPSUBITEM_SIZE;
  if (size < 2 || size > kMaxSubtableEntrySize) return HMERR_INVALID_HELPSUBITEM_SIZE;
  const HELPSUBTABLE* at = sub + 1;
  for (size_t n = 0;; ++n) {
    USHORT values[kMaxSubtableEntrySize];
    // Reads one word first, since the closing zero need not be followed by a full entry.
    if (!SafeRead(at, values, sizeof(USHORT))) return HMERR_INVALID_HELPSUBITEM_SIZE;
    if (values[0] == 0) return 0;
    if (n == kMaxSubtableEntries || !SafeRead(at, values, size * sizeof(USHORT)))
      return HMERR_INVALID_HELPSUBITEM_SIZE;
    entry->items.emplace_back(values[0], values[1]);
    at += size;
  }
}

}  // namespace

const TableEntry* HelpTable::Entry(uint16_t window) const {
  for (const TableEntry& e : entries_)
    if (e.window == window) return &e;
  return nullptr;
}

// The first match wins when a control is listed twice; 0 means none.
uint16_t HelpTable::PanelOf(const TableEntry& entry, uint16_t control) {
  for (const auto& [id, panel] : entry.items)
    if (id == control) return panel;
  return 0;
}

// Fills a local table, so `*out` stays unchanged on failure. The terminator must come within the
// first kMaxTableEntries entries.
ULONG HelpTable::Copy(const HELPTABLE* table, HelpTable* out) {
  HelpTable copy;
  for (size_t n = 0;; ++n) {
    HELPTABLE entry;
    if (n == kMaxTableEntries || !SafeRead(table + n, &entry, sizeof entry))
      return HMERR_HELPTABLE_UNDEFINE;
    if (entry.idAppWindow == 0) break;
    TableEntry e;
    e.window = entry.idAppWindow;
    e.extPanel = entry.idExtPanel;
    if (entry.phstHelpSubTable)
      if (ULONG rc = CopySubtable(entry.phstHelpSubTable, &e)) return rc;
    copy.entries_.push_back(std::move(e));
  }
  *out = std::move(copy);
  return 0;
}

ULONG HelpTable::Load(HMODULE hmod, ULONG id, HelpTable* out) {
  const EMUHELPTABLERES* res = pm::res::FindHelpTable(hmod, id);
  if (!res || !res->pTable) return HMERR_HELPTABLE_UNDEFINE;
  return Copy(static_cast<const HELPTABLE*>(res->pTable), out);
}

// 0xFFFF0005 gives 5; 0x00010005 gives nullopt, being a real pointer.
std::optional<uint16_t> ResourceIdOf(const HELPTABLE* table) {
  auto value = uint64_t(reinterpret_cast<uintptr_t>(table));
  // Programs spell the 32-bit value as an unsigned or as a signed number (MAKELONG), so its
  // widening to a pointer fills the upper half with zeros or with ones. No table lives at such
  // an address either way.
  uint64_t upper = value >> 32;
  if ((upper != 0 && upper != 0xFFFFFFFFu) || ((value >> 16) & 0xFFFF) != 0xFFFF)
    return std::nullopt;
  return uint16_t(value & 0xFFFF);
}

}  // namespace pm::help
