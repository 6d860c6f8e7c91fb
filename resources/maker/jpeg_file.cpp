/*
 * Compresses RGB rows in memory through libjpeg and returns the finished file as a vector.
 * Compressor ties the library's state and output buffer to a scope, and library errors surface as
 * std::runtime_error.
 */
#include "jpeg_file.h"

#include <cstdlib>
#include <string>
#include <stdexcept>

#include <jpeglib.h>

namespace maker {
namespace {

// libjpeg requires that error_exit does not return; its default handler would end the process.
[[noreturn]] void ThrowJpegError(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  throw std::runtime_error(std::string("JPEG writer: ") + message);
}

// Owns the compressor and the output buffer libjpeg allocates.
struct Compressor {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;

  // The error manager must be in place before jpeg_create_compress, which already reports through
  // it. libjpeg keeps the addresses of `buffer` and `size`, which is why copying is deleted.
  Compressor() {
    info.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowJpegError;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
  }
  ~Compressor() {
    // Destroying the compressor does not release the memory destination's buffer, so it is freed
    // separately.
    jpeg_destroy_compress(&info);
    std::free(buffer);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

}  // namespace

std::vector<std::uint8_t> JpegFile(const RgbImage& image, int quality) {
  Compressor c;
  c.info.image_width = JDIMENSION(image.width);
  c.info.image_height = JDIMENSION(image.height);
  c.info.input_components = 3;
  c.info.in_color_space = JCS_RGB;
  // Needs in_color_space set beforehand, and resets the other parameters, so every custom setting
  // has to follow it.
  jpeg_set_defaults(&c.info);
  jpeg_set_quality(&c.info, quality, TRUE);
  c.info.dct_method = JDCT_ISLOW;
  c.info.optimize_coding = FALSE;
  c.info.write_JFIF_header = TRUE;
  c.info.JFIF_major_version = 1;
  c.info.JFIF_minor_version = 0;
  c.info.density_unit = 1;  // dots per inch
  c.info.X_density = 96;
  c.info.Y_density = 96;
  for (int i = 0; i < c.info.num_components; ++i) {
    c.info.comp_info[i].h_samp_factor = 1;
    c.info.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&c.info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (c.info.next_scanline < c.info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&image.rgb[std::size_t(c.info.next_scanline) * image.width * 3]);
    jpeg_write_scanlines(&c.info, &row, 1);
  }
  // Finishing flushes the last bytes and sets `buffer` and `size`; only then can the result be
  // copied.
  jpeg_finish_compress(&c.info);
  return std::vector<std::uint8_t>(c.buffer, c.buffer + c.size);
}

}  // namespace maker
