// Presentation spaces: checked handles, the target's lifetime and clip, the screen's PS, the
// damage counter, and drawing from several threads at once.
#include <atomic>
#include <thread>
#include <vector>

#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

// A target that counts what the graphics engine asks of it.
class CountingTarget : public gpi::DrawTarget {
 public:
  // Kept outside the target because the PS owns the target; the test can still read the counts
  // after the target is gone. They must outlive the PS, since the target holds only a pointer to
  // them.
  struct Counts {
    std::atomic<int> clips{0}, releases{0};
  };
  CountingTarget(Counts* counts, gfx::Box area, bool screenless = false)
      : counts_(counts), area_(area), screenless_(screenless) {}

  uint64_t Generation() override { return generation; }
  POINTL Origin() override { return {area_.x1, area_.y1}; }
  // The clip is the whole area in screen coordinates. Counting the calls here shows whether the
  // engine reused a clip it already had.
  gfx::Region Clip() override {
    ++counts_->clips;
    return gfx::Region(area_);
  }
  // An empty surface stands for a target with no screen behind it; otherwise the base class
  // supplies the surface.
  gfx::Surface Surface() override { return screenless_ ? gfx::Surface{} : DrawTarget::Surface(); }
  void Release() override { ++counts_->releases; }

  // Public so that a test can raise it through a raw pointer while the PS owns the target, which
  // announces a changed clip.
  std::atomic<uint64_t> generation{1};

 private:
  Counts* counts_;
  gfx::Box area_;
  bool screenless_;
};

TEST_F(GpiTest, HandlesThatAreNoPresentationSpaceOfThisProcessAreRefused) {
  HPS hps = MakePS(RECTL{0, 0, 10, 10});
  ASSERT_TRUE(GpiSetColor(hps, CLR_RED));
  ASSERT_TRUE(WinReleasePS(hps));
  HPS reused = MakePS(RECTL{0, 0, 10, 10});
  EXPECT_NE(reused, hps) << "a released handle came back for another PS";
  // The values cover a null handle, the released one, arbitrary numbers and a near miss of a live
  // handle. Each refusal must also set the error.
  for (HPS bad : {HPS(NULLHANDLE), hps, HPS(1), HPS(0x80010000), HPS(0x90FFFFFF), reused + 1}) {
    EXPECT_FALSE(GpiSetColor(bad, CLR_RED)) << std::hex << bad;
    EXPECT_EQ(LastError(), PMERR_INV_HPS);
  }
  EXPECT_FALSE(WinReleasePS(hps));
  EXPECT_EQ(LastError(), PMERR_INV_HPS);
  // The refused calls must not have disturbed the PS that is still open.
  EXPECT_TRUE(GpiSetColor(reused, CLR_RED));
}

TEST_F(GpiTest, ATargetIsReleasedExactlyOnce) {
  CountingTarget::Counts counts;
  HPS hps = gpi::CreatePS(std::make_unique<CountingTarget>(&counts, gfx::Box{0, 0, 20, 20}));
  ASSERT_NE(hps, NULLHANDLE);
  ASSERT_TRUE(WinReleasePS(hps));
  // The second release fails on the handle and must not reach the target again, so the count stays
  // at one.
  EXPECT_FALSE(WinReleasePS(hps));
  EXPECT_EQ(counts.releases, 1);
  // A target without a screen cannot make a PS, and is released all the same.
  CountingTarget::Counts failed;
  // Ownership passes to CreatePS even when it fails, so the target has to be released there; the
  // caller has no handle with which to do it.
  EXPECT_EQ(gpi::CreatePS(std::make_unique<CountingTarget>(&failed, gfx::Box{}, true)),
            HPS(NULLHANDLE));
  EXPECT_EQ(LastError(), PMERR_HARDWARE_INIT_FAILURE);
  EXPECT_EQ(failed.releases, 1);
  // Leaving the desktop ends the PSs still open.
  CountingTarget::Counts open;
  HPS left = gpi::CreatePS(std::make_unique<CountingTarget>(&open, gfx::Box{0, 0, 20, 20}));
  ASSERT_NE(left, NULLHANDLE);
  // The PS is deliberately left open here, so the one release counted below can only come from
  // ending the desktop.
  ASSERT_EQ(EmuEndDesktop(0), NO_ERROR);
  EXPECT_EQ(open.releases, 1);
  EXPECT_FALSE(GpiSetColor(left, CLR_RED));
}

TEST_F(GpiTest, TheClipIsAskedForOnlyWhenTheTargetsGenerationChanges) {
  Fill(0);
  CountingTarget::Counts counts;
  auto owned = std::make_unique<CountingTarget>(&counts, gfx::Box{10, 10, 60, 60});
  // Taken before the move, because owned is null afterwards. It stays usable only as long as the
  // PS is open.
  CountingTarget* target = owned.get();
  HPS hps = gpi::CreatePS(std::move(owned));
  RECTL r{0, 0, 5, 5};
  // Fifty fills under generation 1 may ask for the clip once; the new generation below allows
  // exactly one more question.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(WinFillRect(hps, &r, CLR_WHITE));
  EXPECT_EQ(counts.clips, 1);
  target->generation = 2;
  ASSERT_TRUE(WinFillRect(hps, &r, CLR_WHITE));
  EXPECT_EQ(counts.clips, 2);
  // The origin is the area's lower left corner, so the rectangle from 0 to 5 lands at 10 to 15 on
  // both axes.
  EXPECT_EQ(Ink(gfx::Box{0, 0, 100, 100}, 0), (gfx::Box{10, 10, 15, 15}));
  EXPECT_TRUE(WinReleasePS(hps));  // before the counts go out of scope
}

TEST_F(GpiTest, ARegionTargetThatMovesTakesItsDrawingAlong) {
  Fill(0);
  gpi::RegionTarget* target = nullptr;
  HPS hps = MakePS({0, 0}, gfx::Region(gfx::Box{0, 0, 50, 50}), &target);
  RECTL r{0, 0, 10, 10};
  // Origin and clip are both in screen coordinates and have to move together. The fill from 0 to
  // 10 then lands at 200 to 210 across and 100 to 110 up, and nothing may appear at the old place.
  target->Set({200, 100}, gfx::Region(gfx::Box{200, 100, 250, 150}));
  ASSERT_TRUE(WinFillRect(hps, &r, CLR_WHITE));
  EXPECT_EQ(Ink(gfx::Box{0, 0, 400, 300}, 0), (gfx::Box{200, 100, 210, 110}));
}

TEST_F(GpiTest, TheScreenPresentationSpaceDrawsAnywhereOnTheScreen) {
  Fill(0);
  HPS hps = WinGetScreenPS(HWND_DESKTOP);
  ASSERT_NE(hps, NULLHANDLE);
  // Larger than the screen on every side, so the fill must be clipped to exactly the full surface.
  RECTL all{-10, -10, 5000, 5000};
  ASSERT_TRUE(WinFillRect(hps, &all, CLR_WHITE));
  gfx::Surface s = Screen();
  EXPECT_EQ(Ink(gfx::Box{0, 0, s.width, s.height}, 0), (gfx::Box{0, 0, s.width, s.height}));
  EXPECT_TRUE(WinReleasePS(hps));
  EXPECT_EQ(WinGetScreenPS(HWND(0x12345)), HPS(NULLHANDLE));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

TEST_F(GpiTest, EveryDrawingCallThatDrewCountsDamage) {
  HPS hps = MakePS(RECTL{0, 0, 50, 50});
  RECTL inside{0, 0, 10, 10}, outside{100, 100, 110, 110};
  // The counter is compared with its value at this point because setting up the test may already
  // have counted damage.
  uint64_t before = gfx::DamageCount();
  ASSERT_TRUE(WinFillRect(hps, &inside, CLR_RED));
  EXPECT_EQ(gfx::DamageCount(), before + 1);
  // This fill and the pel at 1000,1000 lie outside the 50 by 50 clip, and the last pel lies inside
  // but its mix leaves the screen alone. All three calls succeed without changing a pel, so the
  // count must stay at one above the start.
  ASSERT_TRUE(WinFillRect(hps, &outside, CLR_RED));
  POINTL far{1000, 1000};
  ASSERT_EQ(GpiSetPel(hps, &far), GPI_OK);
  ASSERT_TRUE(GpiSetMix(hps, FM_LEAVEALONE));
  POINTL near{1, 1};
  ASSERT_EQ(GpiSetPel(hps, &near), GPI_OK);
  EXPECT_EQ(gfx::DamageCount(), before + 1) << "calls that drew nothing counted as damage";
}

TEST_F(GpiTest, XorDrawingFromManyThreadsAtOnceRestoresEveryPel) {
  // Each thread has its own PS over the same area; every exclusive-or must see the pel the
  // previous one left, or flips get lost.
  FillNoise(11);
  std::vector<uint32_t> before = Copy();
  std::vector<std::thread> threads;
  // The threads only count failures; the test thread checks the total after joining them.
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      HPS hps = MakePS(RECTL{0, 0, 300, 300});
      GpiSetMix(hps, FM_XOR);
      GpiSetColor(hps, CLR_TRUE);
      // The number of rounds must be even: each thread flips every pel of its box 200 times, which
      // restores it. A single lost flip would leave a pel changed.
      for (int i = 0; i < 200; ++i) {
        // The boxes are shifted by 5 pels per thread, so they overlap widely without being equal.
        // The last one ends at 215, still inside the 300 pel clip.
        POINTL from{t * 5, 0}, to{200 + t * 5, 250};
        GpiSetCurrentPosition(hps, &from);
        if (GpiBox(hps, DRO_FILL, &to, 0, 0) != GPI_OK) ++failures;
      }
      WinReleasePS(hps);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(Changed(before, Copy()).Empty());
}

}  // namespace
}  // namespace pm
