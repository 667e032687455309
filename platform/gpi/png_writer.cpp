/*
 * Copies the clipped area out of the surface as packed RGB under the drawing lock, then encodes
 * that copy once the lock is released, so disk work does not hold it. The data goes to a temporary
 * file, which is renamed to the final path on success and removed on failure. Failures of the file
 * calls and the encoder end up in ErrnoToOs2.
 */
#include "gpi/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <pm/pmerr.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "gpi/framebuffer.h"
#include "gpi/region.h"

namespace pm::gfx {
namespace {

uint32_t ErrnoToOs2(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    // This also takes the EIO that WritePng substitutes when the encoder fails without setting
    // errno.
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// libpng reports errors by longjmp, so nothing with a destructor lives in this frame.
bool Encode(FILE* file, int32_t width, int32_t height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Errors in the libpng calls below jump back here with a non-zero result, so this must come
  // before them. Neither png nor info changes after this point, which keeps both valid for the
  // cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

uint32_t WritePng(const std::string& path, const Surface& surface, const RECTL& area) {
  if (!surface.Valid() || path.empty()) return ERROR_INVALID_PARAMETER;
  Box box = Intersection(Box::FromRect(area), Box{0, 0, surface.width, surface.height});
  if (box.Empty()) return ERROR_INVALID_PARAMETER;
  int32_t width = box.x2 - box.x1, height = box.y2 - box.y1;

  std::vector<png_byte> pixels(size_t(width) * size_t(height) * 3);
  {
    DrawLock lock(surface);
    for (int32_t row = 0; row < height; ++row) {
      const uint32_t* src = surface.Row(box.y2 - 1 - row) + box.x1;
      png_byte* dst = &pixels[size_t(row) * size_t(width) * 3];
      for (int32_t x = 0; x < width; ++x) {
        dst[3 * x] = png_byte(src[x] >> 16);
        dst[3 * x + 1] = png_byte(src[x] >> 8);
        dst[3 * x + 2] = png_byte(src[x]);
      }
    }
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row)
    rows[size_t(row)] = &pixels[size_t(row) * size_t(width) * 3];

  // Staying in the target's directory keeps the rename within one file system; the process id
  // keeps processes apart.
  std::string temp = path + ".tmp-" + std::to_string(getpid());
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return ErrnoToOs2(errno);
  errno = 0;
  bool encoded = Encode(file, width, height, rows.data());
  int err = encoded ? 0 : (errno ? errno : EIO);
  // Closing flushes buffered data, so a full disk may show only here. An earlier encoding error
  // keeps its own code.
  if (std::fclose(file) != 0 && encoded) {
    encoded = false;
    err = errno;
  }
  if (encoded && std::rename(temp.c_str(), path.c_str()) != 0) {
    encoded = false;
    err = errno;
  }
  if (!encoded) {
    std::remove(temp.c_str());
    return ErrnoToOs2(err);
  }
  return NO_ERROR;
}

}  // namespace pm::gfx
