// The eight glyph PNGs, embedded at build time (assets/tray).
#include "host/tray/glyph.hpp"

// Declares the first byte of an image and the place just past its last one. C linkage keeps the
// names plain so they match the embedded symbols, and the arrays have no known size, hence the end
// marker.
#define NIVORA_GLYPH(name)   \
  extern "C" const char name[]; \
  extern "C" const char name##_end[];

NIVORA_GLYPH(nivora_tray_dark_16)
NIVORA_GLYPH(nivora_tray_dark_20)
NIVORA_GLYPH(nivora_tray_dark_24)
NIVORA_GLYPH(nivora_tray_dark_32)
NIVORA_GLYPH(nivora_tray_white_16)
NIVORA_GLYPH(nivora_tray_white_20)
NIVORA_GLYPH(nivora_tray_white_24)
NIVORA_GLYPH(nivora_tray_white_32)

namespace tray {
namespace {

// The length comes from the two addresses, since PNG data contains zero bytes and cannot be
// measured as a C string. Nothing is copied.
std::string_view span(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

std::string_view glyph_png(GlyphColour colour, int size) {
  const bool dark = colour == GlyphColour::dark;
  switch (size) {
    case 16:
      return dark ? span(nivora_tray_dark_16, nivora_tray_dark_16_end)
                  : span(nivora_tray_white_16, nivora_tray_white_16_end);
    case 20:
      return dark ? span(nivora_tray_dark_20, nivora_tray_dark_20_end)
                  : span(nivora_tray_white_20, nivora_tray_white_20_end);
    case 24:
      return dark ? span(nivora_tray_dark_24, nivora_tray_dark_24_end)
                  : span(nivora_tray_white_24, nivora_tray_white_24_end);
    // Serves 32 and also any size without a glyph of its own, so 48 gives the 32-pixel image.
    default:
      return dark ? span(nivora_tray_dark_32, nivora_tray_dark_32_end)
                  : span(nivora_tray_white_32, nivora_tray_white_32_end);
  }
}

}  // namespace tray
