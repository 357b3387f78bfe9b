/*
 * Checks the choice of glyph size, the PNG decoder and the embedded images. For the decoder, small
 * PNGs are made in memory with libpng's own writer, decoded again and compared byte by byte with
 * RGBA values worked out by hand. The embedded glyphs go through the same decoder, so a failure
 * there can come from either the images or the decoding.
 */
#include "host/tray/glyph.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(GlyphSize, FollowsTheScaleWithItsTolerance) {
  // The scale just above 1.0 gives about 16 + 1e-9, right at the tolerance, and must not tip over
  // to 20.
  const struct {
    std::optional<double> scale;
    int size;
  } cases[] = {
      {1.0, 16},  {1.25, 20}, {1.5, 24}, {2.0, 32}, {1.0 + 1e-9 / 16, 16}, {std::nullopt, 16},
      {std::numeric_limits<double>::infinity(), 16}, {std::nan(""), 16}, {3.0, 32},
  };
  for (const auto& c : cases) EXPECT_EQ(tray::glyph_size(c.scale), c.size) << c.scale.value_or(-1);
}

// Writes a PNG of the given format with libpng's simplified writer.
std::string encode(png_uint_32 format, int w, int h, const void* pixels,
                   const void* colormap = nullptr, int entries = 0) {
  png_image image{};
  // The simplified API refuses an image whose version is not set.
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = format;
  image.colormap_entries = entries;
  png_alloc_size_t size = 0;
  // This first call writes nothing and just puts the needed size in `size`. A row stride of 0
  // means tightly packed rows.
  EXPECT_NE(png_image_write_get_memory_size(image, size, 0, pixels, 0, colormap), 0);
  std::string out(size, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap), 0);
  // The second call sets `size` to the bytes really written, so the string is cut to match.
  out.resize(size);
  return out;
}

TEST(DecodePng, EveryColourTypeBecomesRgba) {
  const std::uint8_t grey[] = {10, 200};
  const std::uint8_t grey_alpha[] = {10, 50, 200, 0};
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
  // The decoder keeps the high bytes, so the expected greys are 0xAB and 0x12.
  const std::uint16_t wide[] = {0xABCD, 0x1234};
  const std::uint8_t palette[] = {9, 8, 7, 6, 5, 4};
  // Index 1 comes first, so the expected pixels are the palette's entries in reverse: 6, 5, 4 and
  // then 9, 8, 7.
  const std::uint8_t indexes[] = {1, 0};
  const struct {
    const char* name;
    std::string png;
    std::vector<std::uint8_t> pixels;
  } cases[] = {
      {"grey", encode(PNG_FORMAT_GRAY, 2, 1, grey), {10, 10, 10, 255, 200, 200, 200, 255}},
      {"grey+alpha", encode(PNG_FORMAT_GA, 2, 1, grey_alpha), {10, 10, 10, 50, 200, 200, 200, 0}},
      {"rgb", encode(PNG_FORMAT_RGB, 2, 1, rgb), {1, 2, 3, 255, 4, 5, 6, 255}},
      {"16-bit", encode(PNG_FORMAT_LINEAR_Y, 2, 1, wide), {0xAB, 0xAB, 0xAB, 255, 0x12, 0x12, 0x12, 255}},
      {"palette", encode(PNG_FORMAT_RGB_COLORMAP, 2, 1, indexes, palette, 2), {6, 5, 4, 255, 9, 8, 7, 255}},
  };
  for (const auto& c : cases) {
    auto decoded = tray::decode_png(c.png);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error();
    EXPECT_EQ(decoded.value().width, 2) << c.name;
    EXPECT_EQ(decoded.value().height, 1) << c.name;
    EXPECT_EQ(decoded.value().pixels, c.pixels) << c.name;
  }
}

TEST(DecodePng, JunkAndCutFilesAreErrors) {
  const std::uint8_t grey[] = {10, 200};
  const std::string whole = encode(PNG_FORMAT_GRAY, 2, 1, grey);
  // The first 30 bytes hold the 8-byte signature and most of the 25-byte header chunk, so this
  // text passes the signature check and fails inside libpng, unlike the other two.
  for (const std::string& junk : {std::string("not a png"), std::string(), whole.substr(0, 30)}) {
    auto decoded = tray::decode_png(junk);
    ASSERT_FALSE(decoded.ok());
    EXPECT_FALSE(decoded.error().empty());
  }
}

// Width and height catch an image filed under the wrong size; a swap of dark and white would pass
// unnoticed.
TEST(Glyphs, EveryEmbeddedGlyphIsASquareOfItsSize) {
  for (auto colour : {tray::GlyphColour::dark, tray::GlyphColour::white}) {
    for (int size : {16, 20, 24, 32}) {
      auto decoded = tray::decode_png(tray::glyph_png(colour, size));
      ASSERT_TRUE(decoded.ok()) << decoded.error();
      EXPECT_EQ(decoded.value().width, size);
      EXPECT_EQ(decoded.value().height, size);
    }
  }
}

}  // namespace
