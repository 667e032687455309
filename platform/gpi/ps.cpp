/*
 * Issues handles for presentation spaces, looks them up and tears them down. CreatePS stores a
 * shared record in a process-wide table, where FindPS finds it for WithPS. DestroyPS and the leave
 * hook take the record out of the table first and then close it under its own lock, so a call
 * already running finishes before the target is released. A call that found the record but locks
 * it later sees a null target and fails.
 */
#include "gpi/ps.h"

#include <vector>

#include "gpi/framebuffer.h"
#include "gpi/pres_space.h"
#include "kernel/desktop.h"
#include "kernel/handles.h"

namespace pm::gpi {
namespace {

// The presentation spaces of this process. A slot's generation grows when it is freed, so that
// a released handle is never taken for the PS that reuses its slot.
class PsTable {
 public:
  HPS Add(std::shared_ptr<PresSpace> ps) {
    std::lock_guard guard(mutex_);
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      // At 65536 slots with none free, the result is NULLHANDLE, which CreatePS reports as
      // insufficient memory.
      if (slots_.size() >= 0x10000) return NULLHANDLE;
      index = uint32_t(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.ps = std::move(ps);
    return MakeHandle(HandleKind::kPresSpace, s.generation, index);
  }

  std::shared_ptr<PresSpace> Find(HPS hps) {
    std::lock_guard guard(mutex_);
    Slot* s = SlotOf(hps);
    return s ? s->ps : nullptr;
  }

  std::shared_ptr<PresSpace> Remove(HPS hps) {
    std::lock_guard guard(mutex_);
    Slot* s = SlotOf(hps);
    if (!s) return nullptr;
    // Moving the pointer out lets the caller close and destroy the record after the table lock is
    // released.
    std::shared_ptr<PresSpace> ps = std::move(s->ps);
    Retire(IndexOf(hps));
    return ps;
  }

  std::vector<std::shared_ptr<PresSpace>> RemoveAll() {
    std::lock_guard guard(mutex_);
    std::vector<std::shared_ptr<PresSpace>> all;
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].ps) {
        all.push_back(std::move(slots_[i].ps));
        Retire(i);
      }
    return all;
  }

 private:
  struct Slot {
    std::shared_ptr<PresSpace> ps;
    uint32_t generation = 1;
  };

  // The caller holds mutex_. If a handle was made for generation 1, removing its PS raises the
  // slot to 2, and the old handle no longer matches even when the slot is in use again.
  Slot* SlotOf(HPS hps) {
    if (KindOf(hps) != HandleKind::kPresSpace || IndexOf(hps) >= slots_.size()) return nullptr;
    Slot& s = slots_[IndexOf(hps)];
    return s.ps && GenerationOf(hps) == s.generation ? &s : nullptr;
  }

  void Retire(uint32_t index) {
    Slot& s = slots_[index];
    s.ps.reset();
    // Generation 0 never appears, so that no handle is a small number.
    s.generation = (s.generation + 1) & 0xFFF;
    // The mask turns 0xFFF + 1 into 0, so 0xFFF is followed by 1.
    if (s.generation == 0) s.generation = 1;
    free_.push_back(index);
  }

  std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

PsTable& Table() {
  static auto* table = new PsTable;  // outlives static destruction: exit hooks use it
  return *table;
}

// Taking the target out marks the PS as destroyed for WithPS and makes a second Close do nothing,
// so Release runs once. The calling thread must not already hold this PS's lock.
void Close(PresSpace& ps) {
  std::lock_guard guard(ps.mutex);
  if (!ps.target) return;
  std::unique_ptr<DrawTarget> target = std::move(ps.target);
  target->Release();
}

// Leaving a desktop ends every PS of the process: their targets and surfaces are in the arena.
void CloseAll() {
  for (auto& ps : Table().RemoveAll()) Close(*ps);
}

struct Registration {
  Registration() { RegisterLeaveHook(CloseAll); }
} gRegistration;

class ScreenTarget : public DrawTarget {
 public:
  // A constant generation means that a PS reads the origin and clip once, at its first Refresh.
  uint64_t Generation() override { return 1; }
  POINTL Origin() override { return {0, 0}; }
  gfx::Region Clip() override {
    gfx::Surface s = gfx::ScreenSurface();
    return gfx::Region(gfx::Box{0, 0, s.width, s.height});
  }
};

}  // namespace

gfx::Surface DrawTarget::Surface() {
  return gfx::ScreenSurface();
}

std::shared_ptr<PresSpace> FindPS(HPS hps) {
  return Table().Find(hps);
}

HPS CreatePS(std::unique_ptr<DrawTarget> target) {
  if (!target) return Fail(PMERR_INVALID_PARAMETERS, HPS(NULLHANDLE));
  // Declared outside the guarded call so that the failure path can reach a target already moved
  // into the record, for instance when the table is full. If the record was never allocated, the
  // parameter still owns the target.
  std::shared_ptr<PresSpace> ps;
  HPS hps = Guarded(HPS(NULLHANDLE), [&]() -> HPS {
    gfx::Surface surface = target->Surface();
    if (!surface.Valid()) return Fail(PMERR_HARDWARE_INIT_FAILURE, HPS(NULLHANDLE));
    ps = std::make_shared<PresSpace>(std::move(target), surface);
    HPS h = Table().Add(ps);
    return h ? h : Fail(PMERR_INSUFFICIENT_MEMORY, HPS(NULLHANDLE));
  });
  if (!hps) {
    // The target is released on failure too, wherever it ended up.
    std::unique_ptr<DrawTarget> t = ps && ps->target ? std::move(ps->target) : std::move(target);
    if (t) t->Release();
  }
  return hps;
}

bool DestroyPS(HPS hps) {
  return Guarded(false, [&] {
    // Once the handle is out of the table, new lookups fail, and a second DestroyPS gets
    // PMERR_INV_HPS.
    std::shared_ptr<PresSpace> ps = Table().Remove(hps);
    if (!ps) return Fail(PMERR_INV_HPS, false);
    Close(*ps);
    return true;
  });
}

bool SetDefaultFont(HPS hps, const FontRequest& font) {
  return WithPS(hps, false, [&](PresSpace& ps) {
    ps.defaultFont = font;
    // Without this, Font() would go on returning the font resolved from the old request.
    ps.FontChanged();
    return true;
  });
}

// WithPS takes the PS lock, which is not recursive, so this must not be called from inside another
// WithPS on the same handle.
HWND WindowOfPS(HPS hps) {
  return WithPS(hps, HWND(NULLHANDLE), [](PresSpace& ps) { return ps.target->Window(); });
}

std::unique_ptr<DrawTarget> MakeScreenTarget() {
  return std::make_unique<ScreenTarget>();
}

RegionTarget::RegionTarget(POINTL origin, gfx::Region clip)
    : origin_(origin), clip_(std::move(clip)) {}

void RegionTarget::Set(POINTL origin, gfx::Region clip) {
  std::lock_guard guard(mutex_);
  origin_ = origin;
  clip_ = std::move(clip);
  // Raised after both values are stored. A Refresh that overlaps Set may pair the old origin with
  // the new clip, but it has recorded the old generation, so the next Refresh reads both again.
  generation_.fetch_add(1);
}

POINTL RegionTarget::Origin() {
  std::lock_guard guard(mutex_);
  return origin_;
}

gfx::Region RegionTarget::Clip() {
  std::lock_guard guard(mutex_);
  return clip_;
}

}  // namespace pm::gpi
