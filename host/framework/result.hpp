// The framework speaks the host's one result type.
#pragma once

#include "host/common/result.hpp"

namespace framework {

using common::Err;
using common::err;
using common::Result;

}  // namespace framework
