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

/// Whether handing the file at `path` to its default handler could run it:
/// executable bits, a content type that can be executed (scripts, programs)
/// or a desktop entry. Such files are shown in their folder instead.
bool could_run(const std::string& path);

/// The "file://" URI of an absolute path; empty when it has none.
std::string file_uri(const std::string& path);

/// The real opener: the desktop's default handler for the URL's scheme, no shell.
std::unique_ptr<Opener> make_system_opener();

}  // namespace framework
