// PNG files read back with libpng, for the tests of snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pm::test {

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pels;  // 0xRRGGBB, rows top first

  uint32_t At(uint32_t x, uint32_t row) const { return pels[size_t(row) * width + x]; }
};

// False when the file is missing or no PNG.
bool ReadPng(const std::string& path, Picture* out);

}  // namespace pm::test
