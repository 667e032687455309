// Images for pointers and icons: PM's AND/XOR masks, alpha, and the clip.
#include "gpi/image.h"
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

TEST_F(GpiTest, MaskedImagesDrawBlackWhiteTransparentAndInvertedPels) {
  FillNoise(9);
  std::vector<uint32_t> before = Copy();
  // One row of four pels, one for each combination of the masks, in AND, XOR order:
  // (0,0) black, (0,1) white, (1,0) transparent, (1,1) inverted.
  const uint8_t andBits[] = {0b00110000}, xorBits[] = {0b01010000};
  gfx::Image image = gfx::ImageFromMasks(4, 1, andBits, xorBits, 1);
  ASSERT_TRUE(image.Valid());
  {
    gfx::Painter painter(Screen(), gfx::Region(gfx::Box{0, 0, 100, 100}));
    gfx::DrawImage(painter, 10, 20, image);
  }
  int32_t w = Screen().width;
  EXPECT_EQ(Pel(10, 20), 0x000000u);
  EXPECT_EQ(Pel(11, 20), 0xFFFFFFu);
  EXPECT_EQ(Pel(12, 20), before[size_t(20) * w + 12]);
  EXPECT_EQ(Pel(13, 20), ~before[size_t(20) * w + 13] & gfx::kRgbMask);
  EXPECT_EQ(Changed(before, Copy()),
            gfx::Region(gfx::Box{10, 20, 14, 21}).Subtract(gfx::Box{12, 20, 13, 21}));
}

TEST_F(GpiTest, ImagesBlendByAlphaAndRespectTheClipAndTheirRowOrder) {
  Fill(0x000000);
  gfx::Image image;
  image.width = 2;
  image.height = 2;
  // Rows top first: the top row is opaque red and half-transparent white.
  image.pixels = {0xFFFF0000, 0x80FFFFFF, 0xFF00FF00, 0xFF0000FF};
  {
    gfx::Painter painter(Screen(), gfx::Region(gfx::Box{0, 0, 51, 100}));
    gfx::DrawImage(painter, 50, 50, image);
  }
  EXPECT_EQ(Pel(50, 51), 0xFF0000u);  // top left
  EXPECT_EQ(Pel(50, 50), 0x00FF00u);  // bottom left
  EXPECT_EQ(Pel(51, 51), 0u) << "clipped";
  gfx::Painter painter(Screen(), gfx::Region(gfx::Box{0, 0, 100, 100}));
  gfx::DrawImage(painter, 50, 50, image);
  EXPECT_EQ(Pel(51, 51), 0x808080u);
  EXPECT_FALSE(gfx::ImageFromMasks(16, 1, nullptr, nullptr, 2).Valid());
  const uint8_t row[2] = {};
  EXPECT_FALSE(gfx::ImageFromMasks(17, 1, row, row, 2).Valid()) << "17 pels need 3 bytes a row";
}

}  // namespace
}  // namespace pm
