// Snapshots: the PNG writer's pels read back with libpng, top row first.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gpi/png_writer.h"
#include "gpi_fixture.h"

namespace pm {
namespace {

using test::GpiTest;

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pels;  // rows top first
};

// Uses libpng's simplified read: the begin call reads the header, and the format set after it
// makes the finish call convert to three bytes a pel. The format has to be set before
// PNG_IMAGE_SIZE, which computes the buffer from it. Pels are appended, so the Picture passed in
// must be empty.
bool ReadPng(const std::string& path, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  out->width = image.width;
  out->height = image.height;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    out->pels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
  return true;
}

class PngTest : public GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    // The process id keeps test processes that run at the same time from writing each other's
    // snapshot.
    path = testing::TempDir() + "snapshot-" + std::to_string(getpid()) + ".png";
  }
  void TearDown() override {
    std::remove(path.c_str());
    GpiTest::TearDown();
  }
  std::string path;
};

TEST_F(PngTest, AnAreaOfTheScreenReadsBackPelForPelTopRowFirst) {
  FillNoise(21);
  RECTL area{100, 200, 137, 229};
  ASSERT_EQ(gfx::WritePng(path, Screen(), area), uint32_t(NO_ERROR));
  Picture p;
  ASSERT_TRUE(ReadPng(path, &p));
  ASSERT_EQ(p.width, 37u);
  ASSERT_EQ(p.height, 29u);
  // Screen rows count upwards and the area's top edge is exclusive, so picture row 0 is screen row
  // 228 and row 28 is screen row 200.
  for (uint32_t row = 0; row < p.height; ++row)
    for (uint32_t col = 0; col < p.width; ++col)
      ASSERT_EQ(p.pels[row * p.width + col], Pel(100 + int32_t(col), 228 - int32_t(row)))
          << "row " << row << " column " << col;
  // No temporary file with this process's id in its name may be left beside the finished picture.
  EXPECT_NE(access((path + ".tmp-" + std::to_string(getpid())).c_str(), F_OK), 0);
}

TEST_F(PngTest, TheAreaIsClippedToTheScreenAndBadRequestsFail) {
  gfx::Surface s = Screen();
  // Only the part from 0 to 10 across and 0 to 20 up lies on the screen, hence 10 by 20 pels.
  ASSERT_EQ(gfx::WritePng(path, s, RECTL{-50, -50, 10, 20}), uint32_t(NO_ERROR));
  Picture p;
  ASSERT_TRUE(ReadPng(path, &p));
  EXPECT_EQ(p.width, 10u);
  EXPECT_EQ(p.height, 20u);
  // The right edge of the screen is exclusive, so an area that starts at s.width has no pel left
  // after clipping.
  EXPECT_EQ(gfx::WritePng(path, s, RECTL{s.width, 0, s.width + 10, 10}),
            uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(gfx::WritePng(path, s, RECTL{10, 10, 5, 20}), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(gfx::WritePng(testing::TempDir() + "no/such/folder/x.png", s, RECTL{0, 0, 4, 4}),
            uint32_t(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace pm
