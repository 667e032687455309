// Mixes: every foreground mix of PM combines a source colour with the pel beneath as OS/2
// defines it, through the whole path from GpiSetMix to the framebuffer.
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

struct MixCase {
  LONG mix;
  uint32_t dst, src, result;
};

// dst 0x00FF0F, src 0x0F0FF0 (and CLR_TRUE-like all-ones cases) with the results worked out by
// hand from the definitions of the raster operations.
constexpr uint32_t D = 0x00FF0F, S = 0x0F0FF0;
constexpr MixCase kMixes[] = {
    {FM_DEFAULT, D, S, S},
    {FM_OR, D, S, 0x0FFFFF},
    {FM_OVERPAINT, D, S, S},
    {FM_XOR, D, S, 0x0FF0FF},
    {FM_LEAVEALONE, D, S, D},
    {FM_AND, D, S, 0x000F00},
    {FM_SUBTRACT, D, S, 0x00F00F},    // ~src & dst
    {FM_MASKSRCNOT, D, S, 0x0F00F0},  // src & ~dst
    {FM_ZERO, D, S, 0x000000},
    {FM_NOTMERGESRC, D, S, 0xF00000},  // ~(src | dst)
    {FM_NOTXORSRC, D, S, 0xF00F00},    // ~(src ^ dst)
    {FM_INVERT, D, S, 0xFF00F0},       // ~dst
    {FM_MERGESRCNOT, D, S, 0xFF0FF0},  // src | ~dst
    {FM_NOTCOPYSRC, D, S, 0xF0F00F},   // ~src
    {FM_MERGENOTSRC, D, S, 0xF0FF0F},  // ~src | dst
    {FM_NOTMASKSRC, D, S, 0xFFF0FF},   // ~(src & dst)
    {FM_ONE, D, S, 0xFFFFFF},
    {FM_XOR, 0x123456, 0xFFFFFF, 0xEDCBA9},
};

TEST_F(GpiTest, EveryMixCombinesSourceAndDestinationAsOs2Does) {
  HPS hps = MakePS(RECTL{0, 0, 64, 64});
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
  POINTL at{10, 10};
  for (const MixCase& c : kMixes) {
    Screen().At(10, 10) = c.dst;
    ASSERT_TRUE(GpiSetColor(hps, LONG(c.src)));
    ASSERT_TRUE(GpiSetMix(hps, c.mix)) << c.mix;
    EXPECT_EQ(GpiSetPel(hps, &at), GPI_OK);
    EXPECT_EQ(Pel(10, 10), c.result) << "mix " << c.mix;
    EXPECT_EQ(GpiQueryPel(hps, &at), LONG(c.result)) << "mix " << c.mix;
  }
}

TEST_F(GpiTest, MixesAndBackgroundMixesOutsideOs2sValuesAreRefused) {
  HPS hps = MakePS(RECTL{0, 0, 8, 8});
  for (LONG bad : {-1, 3, 18, 100}) {
    EXPECT_FALSE(GpiSetMix(hps, bad)) << bad;
    EXPECT_EQ(LastError(), PMERR_INV_MIX_ATTR);
  }
  for (LONG bad : {-1, 3, 6, 17}) {
    EXPECT_FALSE(GpiSetBackMix(hps, bad)) << bad;
    EXPECT_EQ(LastError(), PMERR_INV_BACKGROUND_MIX_ATTR);
  }
  EXPECT_EQ(GpiQueryMix(hps), FM_DEFAULT);
  EXPECT_EQ(GpiQueryBackMix(hps), BM_DEFAULT);
}

}  // namespace
}  // namespace pm
