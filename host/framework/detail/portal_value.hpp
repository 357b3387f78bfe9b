// Values read from the desktop portal, checked before use.
#pragma once

#include <cstdint>
#include <optional>

#include <glib.h>

namespace framework::detail {

/// The colour scheme in a portal answer. Read wraps the value in an extra
/// variant and ReadOne does not, so any depth of variants is unwrapped;
/// anything but a uint32 of 0, 1 or 2 is refused.
std::optional<std::uint32_t> portal_color_scheme(GVariant* value);

}  // namespace framework::detail
