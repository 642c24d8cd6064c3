// Packed coefficient arrays against libjpeg's own: the coded bytes must be the same.
#include "writers/pdf/jpeg_packed_coefficients.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fixture_pages.h"

namespace quorvane {
namespace {

// hSampling replaces only the luma horizontal factor; the vertical factor stays at the
// jpeg_set_defaults value.
struct Settings {
  bool optimal;
  bool progressive;
  int hSampling;
  const char* name;
};

// Encodes the page once, with libjpeg's own coefficient arrays or, when packed is true, with
// TPackedCoefficients. These are attached right after jpeg_create_compress and before compression
// starts, and they are declared before it so that they outlive jpeg_destroy_compress.
std::vector<std::uint8_t> Compress(const TPageBitmap& page, const Settings& settings, bool packed) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  TPackedCoefficients coefficients;
  jpeg_create_compress(&cinfo);
  if (packed) coefficients.Attach(cinfo);
  // jpeg_mem_dest allocates the output buffer; its bytes are copied into the vector before
  // std::free releases it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(page.Width());
  cinfo.image_height = static_cast<JDIMENSION>(page.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  cinfo.optimize_coding = settings.optimal ? TRUE : FALSE;
  cinfo.comp_info[0].h_samp_factor = settings.hSampling;
  if (settings.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(page.Width()) * 3);
  for (int y = 0; y < page.Height(); ++y) {
    const std::uint8_t* bgr = page.Row(y);
    for (int x = 0; x < page.Width(); ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = bgr[3 * x + 2 - c];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

TEST(JpegPackedCoefficients, CodesTheSameBytesAsLibjpegsOwnArrays) {
  // Neither 397 nor 203 is a multiple of 16, so blocks at the right and bottom edges are partial.
  const TPageBitmap page = test::DrawLetterPage(397, 203, pf24RGB);  // partial blocks at both edges
  const Settings cases[] = {{true, false, 2, "optimal"},
                            {false, true, 2, "progressive"},
                            {true, true, 1, "optimal progressive 4:4:4"},
                            {false, false, 2, "single pass, no whole-image array"}};
  for (const Settings& settings : cases) {
    const std::vector<std::uint8_t> reference = Compress(page, settings, false);
    EXPECT_GT(reference.size(), 1000u) << settings.name;
    // The whole coded stream must match byte for byte, not just the decoded pixels.
    EXPECT_EQ(Compress(page, settings, true), reference) << settings.name;
  }
}

}  // namespace
}  // namespace quorvane
