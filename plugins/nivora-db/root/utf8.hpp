// UTF-8 helpers for path handling, result rows and the journal: the host's own.
#pragma once

#include "host/common/utf8.hpp"

namespace nivora_db::utf8 {

using common::utf8::decode_at;
using common::utf8::is_valid;
using common::utf8::lossy;
using common::utf8::sequence_length;

}  // namespace nivora_db::utf8
