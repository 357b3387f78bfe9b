// Opening URLs with the system's default handler.
#pragma once

#include <memory>
#include <string>

#include "host/framework/result.hpp"

namespace framework {

/// Platform service: hands a URL to the system; does not wait for the program.
class Opener {
 public:
  virtual ~Opener() = default;
  /// Fails with the system's text.
  virtual Result<void, std::string> open_url(const std::string& url) = 0;
};

/// The real opener: the desktop's default handler for the URL's scheme, no shell.
std::unique_ptr<Opener> make_system_opener();

}  // namespace framework
