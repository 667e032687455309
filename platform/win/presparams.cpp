/*
 * Keeps each window's presentation parameters as one packed arena block and serves setting,
 * querying and removing them. A change decodes the block into a list, edits the list and encodes
 * it into a fresh block, all under the arena lock. Lookups decode the same block and, unless told
 * not to, climb the owner chain until a window has the parameter. After a change the affected
 * windows are gathered under the lock, but WM_PRESPARAMCHANGED goes out once it is released.
 * Colour indexes are turned into RGB through a replaceable resolver.
 */
#include "win/presparams.h"

#include <pm/pmgpi.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {
namespace {

constexpr size_t kParamHeader = 2 * sizeof(ULONG);
// Limits a whole block given at creation and, separately, one value given to WinSetPresParam.
constexpr ULONG kMaxPresParamBytes = 64 * 1024;

// An unpacked record that owns its bytes, so it stays valid after Encode frees the arena block it
// was read from.
struct Param {
  ULONG id;
  std::string bytes;
};

// Reading stops at the first record whose length exceeds what is left, and the records before it
// are kept. A window without parameters has cb 0, so its null data is never touched.
std::vector<Param> Decode(const uint8_t* data, size_t cb) {
  std::vector<Param> params;
  size_t at = 0;
  while (at + kParamHeader <= cb) {
    ULONG id, n;
    // Values are packed without padding, so a header can start at an unaligned offset, such as
    // right after a 3-byte value; hence the copies instead of pointer casts.
    std::memcpy(&id, data + at, sizeof id);
    std::memcpy(&n, data + at + sizeof id, sizeof n);
    at += kParamHeader;
    // Comparing with the remainder avoids an overflow that at + n could have. With cb 20 and an
    // 8-byte header, a first value of 4 bytes leaves at at 12; the next header takes it to 20,
    // where just an empty value fits.
    if (n > cb - at) break;
    params.push_back({id, std::string(reinterpret_cast<const char*>(data + at), n)});
    at += n;
  }
  return params;
}

// The new block is allocated and filled before the old one is freed, so a false return leaves the
// window's parameters as they were. An empty list allocates nothing and stores a null block with
// size 0.
bool Encode(WindowRecord& w, const std::vector<Param>& params) {
  PM_ASSERT_LOCKED();
  size_t cb = 0;
  for (const auto& p : params) cb += kParamHeader + p.bytes.size();
  uint8_t* block = nullptr;
  if (cb) {
    block = static_cast<uint8_t*>(ArenaAlloc(cb));
    if (!block) return false;
    size_t at = 0;
    for (const auto& p : params) {
      ULONG n = ULONG(p.bytes.size());
      std::memcpy(block + at, &p.id, sizeof p.id);
      std::memcpy(block + at + sizeof p.id, &n, sizeof n);
      std::memcpy(block + at + kParamHeader, p.bytes.data(), n);
      at += kParamHeader + n;
    }
  }
  if (w.presParams) ArenaFree(w.presParams);
  w.presParams = block;
  w.cbPresParams = uint32_t(cb);
  return true;
}

// The windows whose inherited value changes with this window's: the window, the windows it owns
// and theirs, except where a window has a value of its own, which its owned windows inherit
// instead. Lock held.
std::vector<HWND> InheritorsOf(HWND hwnd, ULONG id) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  // Indexing all windows by owner once saves a scan of the whole table for each window found.
  std::unordered_multimap<HWND, HWND> owned;
  for (size_t s = 0; s < windows.Capacity(); ++s) {
    HWND h = windows.HandleAt(s);
    WindowRecord* w = h ? windows.Find(h) : nullptr;
    if (w && w->owner) owned.emplace(w->owner, h);
  }
  std::vector<HWND> found{hwnd};
  std::unordered_set<HWND> seen{hwnd};
  std::string ignored;
  // found grows during the loop and doubles as the work list, so it is walked by index: push_back
  // may invalidate iterators. seen keeps a loop of owners from running forever.
  for (size_t i = 0; i < found.size(); ++i) {
    auto [first, last] = owned.equal_range(found[i]);
    for (auto it = first; it != last; ++it) {
      WindowRecord* w = windows.Find(it->second);
      if (!w || !seen.insert(it->second).second || FindOwnPresParam(*w, id, &ignored)) continue;
      found.push_back(it->second);
    }
  }
  return found;
}

// Call without the lock: the receiving procedures may well call WinQueryPresParam, which takes it.
void Notify(const std::vector<HWND>& windows, ULONG id) {
  for (HWND h : windows) SendMessage(h, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr);
}

// PM's default colour table (CLR_ indexes); the graphics engine's resolver replaces it.
bool DefaultColorIndex(LONG index, LONG* rgb) {
  static constexpr LONG kTable[] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                    0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                    0x008000, 0x008080, 0x808000, 0xCCCCCC};
  // White and black are matched by name because the table serves indexes 0 to 15 only. For other
  // values rgb is left unset.
  if (index == CLR_WHITE)
    *rgb = 0xFFFFFF;
  else if (index == CLR_BLACK)
    *rgb = 0x000000;
  else if (index >= 0 && index < LONG(std::size(kTable)))
    *rgb = kTable[index];
  else
    return false;
  return true;
}

// Atomic because WinQueryPresParam loads it after releasing the lock, possibly while another
// thread installs a resolver.
std::atomic<ColorIndexResolver> gColorIndexResolver{DefaultColorIndex};

}  // namespace

// Null brings back the default table, so the stored pointer can be called without a check.
void SetColorIndexResolver(ColorIndexResolver resolver) {
  gColorIndexResolver.store(resolver ? resolver : DefaultColorIndex);
}

bool StorePresParams(WindowRecord& w, const PRESPARAMS* pp) {
  PM_ASSERT_LOCKED();
  if (pp->cb > kMaxPresParamBytes) return false;
  std::vector<Param> params = Decode(reinterpret_cast<const uint8_t*>(pp->aparam), size_t(pp->cb));
  return Encode(w, params);
}

// The first record with the id wins, and value is left alone when there is none.
bool FindOwnPresParam(const WindowRecord& w, ULONG id, std::string* value) {
  PM_ASSERT_LOCKED();
  for (const auto& p : Decode(w.presParams, w.cbPresParams))
    if (p.id == id) {
      *value = p.bytes;
      return true;
    }
  return false;
}

bool FindPresParam(const WindowRecord& w, ULONG id, bool inherit, std::string* value) {
  PM_ASSERT_LOCKED();
  const WindowRecord* at = &w;
  // The depth limit ends the walk if owners form a loop: at most the window and 99 owners are
  // looked at.
  for (int depth = 0; at && depth < 100; ++depth) {
    if (FindOwnPresParam(*at, id, value)) return true;
    if (!inherit) return false;
    at = Root().windows.Find(at->owner);
  }
  return false;
}

}  // namespace pm::win

extern "C" {

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  if (!Ready()) return FALSE;
  if (cbParam > kMaxPresParamBytes || (cbParam && !pbParam))
    return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  std::vector<HWND> notify;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
    std::vector<Param> params = Decode(w->presParams, w->cbPresParams);
    bool replaced = false;
    // There is no early exit, so if a creation block held the id twice, both records get the new
    // value.
    for (auto& p : params)
      if (p.id == id) {
        p.bytes.assign(static_cast<const char*>(pbParam), cbParam);
        replaced = true;
      }
    if (!replaced) params.push_back({id, std::string(static_cast<const char*>(pbParam), cbParam)});
    if (!Encode(*w, params)) return Fail(PMERR_NO_SPACE, FALSE);
    notify = InheritorsOf(w->self, id);
  }
  Notify(notify, id);
  return TRUE;
}

// Returns the number of bytes copied, cut to cbBuf. With cbBuf 0 that is 0 even for a parameter
// that exists, so pulId is what tells the two cases apart.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs) {
  if (!Ready()) return 0;
  if (fs & ~ULONG(QPF_VALIDFLAGS)) return Fail(PMERR_INVALID_FLAG, ULONG(0));
  if (cbBuf && !pbBuf) return Fail(PMERR_INVALID_PARAMETERS, ULONG(0));
  ULONG found = 0;
  std::string value;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, ULONG(0));
    bool inherit = !(fs & QPF_NOINHERIT);
    // The nearest window of the chain that has either parameter decides, id1 before id2.
    const WindowRecord* at = w;
    // Distance counts before the order of the ids: if the window itself has id2 and its owner has
    // id1, id2 is returned.
    for (int depth = 0; at && depth < 100 && !found; ++depth) {
      if (id1 && FindOwnPresParam(*at, id1, &value))
        found = id1;
      else if (id2 && FindOwnPresParam(*at, id2, &value))
        found = id2;
      if (!inherit) break;
      at = Root().windows.Find(at->owner);
    }
  }
  if (pulId) *pulId = found;
  if (!found) return 0;
  // A colour index comes back as the RGB it stands for when the caller asks for that.
  bool isIndex =
      (found == id1 && (fs & QPF_ID1COLORINDEX)) || (found == id2 && (fs & QPF_ID2COLORINDEX));
  if (isIndex) {
    LONG index, rgb;
    // An index must be exactly one LONG; a value of another size cannot be converted and fails the
    // query.
    if (value.size() != sizeof index) return Fail(PMERR_INVALID_PARAMETERS, ULONG(0));
    std::memcpy(&index, value.data(), sizeof index);
    if (!gColorIndexResolver.load()(index, &rgb)) return Fail(PMERR_INVALID_PARAMETERS, ULONG(0));
    value.assign(reinterpret_cast<const char*>(&rgb), sizeof rgb);
  }
  ULONG n = ULONG(value.size()) < cbBuf ? ULONG(value.size()) : cbBuf;
  if (n) std::memcpy(pbBuf, value.data(), n);
  return n;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  if (!Ready()) return FALSE;
  std::vector<HWND> notify;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
    std::vector<Param> params = Decode(w->presParams, w->cbPresParams);
    size_t before = params.size();
    std::erase_if(params, [&](const Param& p) { return p.id == id; });
    // Removing a parameter that the window does not have itself is an error, even if it inherits
    // one, and nobody is notified.
    if (params.size() == before) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
    if (!Encode(*w, params)) return Fail(PMERR_NO_SPACE, FALSE);
    // The window itself is always in this list, as its value may now come from an owner further
    // up.
    notify = InheritorsOf(w->self, id);
  }
  Notify(notify, id);
  return TRUE;
}

}  // extern "C"
