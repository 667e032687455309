/*
 * Reads a PNG through libpng's simplified interface and packs each RGB triple into one word, so
 * bytes 12 34 56 become 0x123456.
 */
#include "png_file.h"

#include <png.h>

namespace pm::test {

bool ReadPng(const std::string& path, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows without padding.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  out->width = image.width;
  out->height = image.height;
  out->pels.clear();
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    out->pels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
  return true;
}

}  // namespace pm::test
