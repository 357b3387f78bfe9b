// The status item's glyph: which size suits the screen's scale, and the PNG
// decoder that turns the embedded images into RGBA pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/result.hpp"

namespace tray {

enum class GlyphColour { dark, white };

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel
};

/// 16, 20, 24 or 32 pixels for the primary monitor's scale (none: 1.0).
int glyph_size(std::optional<double> scale);

/// The light-bar flag picks the colour: a light bar takes the dark glyph.
inline GlyphColour glyph_colour(bool light_bar) {
  return light_bar ? GlyphColour::dark : GlyphColour::white;
}

/// The embedded PNG of one glyph.
std::string_view glyph_png(GlyphColour colour, int size);

/// The file name of one glyph in the icon folder, without ".png".
std::string glyph_name(GlyphColour colour, int size);

/// RGBA pixels of the PNG's first frame, or the decoder's error text.
common::Result<Rgba, std::string> decode_png(std::string_view bytes);

}  // namespace tray
