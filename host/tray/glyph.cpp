// Glyph sizes and PNG decoding through libpng.
#include "host/tray/glyph.hpp"

#include <png.h>

#include <csetjmp>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tray {
namespace {

// Everything the libpng callbacks touch is plain data: an error unwinds with
// longjmp, which must not skip C++ destructors.
struct Decode {
  // Borrowed from the caller's bytes, which must stay valid while run() works.
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  // An empty text means that no error was reported yet.
  char error[256] = {};
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  // Both buffers come from calloc and are freed by decode_png, whether or not run() succeeds.
  unsigned char* pixels = nullptr;
  png_bytep* rows = nullptr;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* d = static_cast<Decode*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap, whereas pos + n could. png_error does
  // not return, so the copy below is skipped.
  if (d->size - d->pos < n) png_error(png, "unexpected end of the PNG data");
  std::memcpy(out, d->data + d->pos, n);
  d->pos += n;
}

void fail(png_structp png, png_const_charp message) {
  auto* d = static_cast<Decode*>(png_get_error_ptr(png));
  // At most 255 characters are copied into a zeroed buffer, so the last byte stays the terminator.
  std::strncpy(d->error, message, sizeof d->error - 1);
  // libpng requires an error handler not to return; this jumps back to the setjmp in run().
  std::longjmp(png_jmpbuf(png), 1);
}

void ignore_warning(png_structp, png_const_charp) {}

bool run(Decode& d) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, fail, ignore_warning);
  if (!png) return std::strcpy(d.error, "the PNG reader could not start"), false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first and 1 after a jump from fail(), so this block is the shared clean-up
  // for each later error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!d.error[0]) std::strcpy(d.error, "the PNG reader could not start");
    return false;
  }
  png_set_read_fn(png, &d, read_bytes);
  png_read_info(png, info);
  // Palettes, bit depths below 8 and transparency chunks become 8-bit samples with alpha.
  png_set_expand(png);
  // Keeps the high byte of each sample: 0xABCD becomes 0xAB.
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Makes the getters below describe the converted rows instead of the stored format.
  png_read_update_info(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    png_error(png, "indexed PNG left unexpanded");
  }
  // The buffer is sized for four bytes a pixel, so other layouts must stop here before rows are
  // written.
  if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 8) {
    png_error(png, "the PNG did not convert to RGBA");
  }
  d.width = png_get_image_width(png, info);
  d.height = png_get_image_height(png, info);
  const std::size_t stride = std::size_t{d.width} * 4;
  d.pixels = static_cast<unsigned char*>(std::calloc(std::size_t{d.height}, stride));
  d.rows = static_cast<png_bytep*>(std::calloc(d.height, sizeof(png_bytep)));
  // If just one allocation worked, it stays in d for decode_png to free.
  if (!d.pixels || !d.rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < d.height; ++y) d.rows[y] = d.pixels + y * stride;
  png_read_image(png, d.rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

// Rounds 16 times the scale up to the next glyph: 1.1 gives 17.6 and so 20. Small scales stay at
// 16, and 3.0 gives 48 but stops at 32.
int glyph_size(std::optional<double> scale) {
  double x = 16.0 * scale.value_or(1.0);
  // Without this, infinity and NaN would fail each comparison below and end up as 32.
  if (!std::isfinite(x)) x = 16.0;
  // The tolerance keeps scales such as 1.25 and 1.5 on 20 and 24.
  constexpr double kTolerance = 1e-9;
  if (x <= 16.0 + kTolerance) return 16;
  if (x <= 20.0 + kTolerance) return 20;
  if (x <= 24.0 + kTolerance) return 24;
  return 32;
}

std::string glyph_name(GlyphColour colour, int size) {
  return std::string("nivora-tray-") + (colour == GlyphColour::dark ? "dark-" : "white-") +
         std::to_string(size);
}

common::Result<Rgba, std::string> decode_png(std::string_view bytes) {
  // The length is tested first because the signature check reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    return common::err(std::string("not a PNG image"));
  }
  Decode d;
  d.data = reinterpret_cast<const unsigned char*>(bytes.data());
  d.size = bytes.size();
  const bool ok = run(d);
  // Starts as the error and is replaced on success. It is built after run() has returned, so no
  // jump can skip its destructor.
  common::Result<Rgba, std::string> out = common::err(std::string(d.error));
  if (ok) {
    const std::size_t n = std::size_t{d.width} * d.height * 4;
    out = Rgba{static_cast<int>(d.width), static_cast<int>(d.height),
               std::vector<std::uint8_t>(d.pixels, d.pixels + n)};
  }
  std::free(d.rows);
  std::free(d.pixels);
  return out;
}

}  // namespace tray
