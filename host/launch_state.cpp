// Parsing the launch arguments into the launch state.
#include "host/launch_state.hpp"

#include "host/framework/url.hpp"

namespace host {
namespace launch {
namespace {

// In bytes, and inclusive: a link of exactly 2048 bytes is still accepted.
constexpr std::size_t kMaxLink = 2048;

// Decodes UTF-8; false for malformed text or a C0/C1 control or DEL.
bool clean_text(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length. A continuation byte in lead position, or
    // any other pattern, gives 0 and is refused.
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 0;
    if (len == 0 || i + len > s.size()) return false;
    // The mask keeps the lead byte's payload: five bits for length 2, four for 3, three for 4. E2
    // 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs this length. It refuses overlong forms: C0 AF decodes to
    // 0x2F, which is below 0x80 and belongs in one byte.
    const char32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : len == 4 ? 0x10000 : 0;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += len;
  }
  return true;
}

bool accepted(const std::string& candidate, const std::string& scheme) {
  // Length and text are checked first, so the URL parser sees only short, well-formed text without
  // control characters.
  if (candidate.size() > kMaxLink || !clean_text(candidate)) return false;
  const auto url = framework::parse_url(candidate);
  return url && url->scheme == scheme;
}

const char* identity_text(LaunchIdentity identity) {
  switch (identity) {
    case LaunchIdentity::dev:
      return "dev";
    case LaunchIdentity::e2e:
      return "e2e";
    case LaunchIdentity::release:
      break;
  }
  return "release";
}

}  // namespace

std::string scheme_of(LaunchIdentity identity) {
  // Release has the bare name; the others add their own, as in "nivora-dev", so links of one
  // identity do not match the prefix of another.
  return identity == LaunchIdentity::release ? "nivora"
                                             : std::string("nivora-") + identity_text(identity);
}

LaunchIdentity identity_of(const std::string& identifier) {
  const std::string suffix = ".dev";
  const bool dev =
      identifier.size() > 3 && identifier.size() >= suffix.size() &&
      identifier.compare(identifier.size() - suffix.size(), suffix.size(), suffix) == 0;
  return dev ? LaunchIdentity::dev : LaunchIdentity::release;
}

LaunchArgs parse(const std::vector<std::string>& argv, LaunchIdentity identity,
                 const std::string& os_layout_dir) {
  LaunchArgs out;
  out.identity = identity;
  out.scheme = scheme_of(identity);
  out.os_layout_dir = os_layout_dir;
  const std::string prefix = out.scheme + "://";
  // Starts at 1 because argv[0] is the program path.
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--quit") {
      out.quit = true;
    } else if (a == "--hidden") {
      out.hidden = true;
    } else if (a == "--safe-mode") {
      out.safe_mode = true;
    } else if (a == "--capture" || a == "--compact" || a == "--timer") {
      // The last opener on the command line wins; substr(2) drops the two dashes.
      out.opener = a.substr(2);
    } else if (a.compare(0, prefix.size(), prefix) == 0 && !out.url) {
      // Only the first accepted link is kept, and later ones are skipped without a check. A
      // refused link leaves `url` empty, so a good link after it is still taken, and then both
      // `url` and `link_rejected` are set.
      if (accepted(a, out.scheme)) {
        out.url = a;
      } else {
        out.link_rejected = true;
      }
    }
  }
  return out;
}

nlohmann::ordered_json to_json(const LaunchArgs& a) {
  // ordered_json keeps insertion order, so the order of these assignments is the order of the
  // output.
  nlohmann::ordered_json j;
  j["identity"] = identity_text(a.identity);
  j["scheme"] = a.scheme;
  j["hidden"] = a.hidden;
  // A default-constructed value is JSON null, so the key is present even without an opener; `url`
  // below works the same way.
  j["opener"] = a.opener ? nlohmann::ordered_json(*a.opener) : nlohmann::ordered_json();
  j["quit"] = a.quit;
  j["safeMode"] = a.safe_mode;
  j["url"] = a.url ? nlohmann::ordered_json(*a.url) : nlohmann::ordered_json();
  j["linkRejected"] = a.link_rejected;
  j["osLayoutDir"] = a.os_layout_dir;
  return j;
}

}  // namespace launch

LaunchArgs parse_launch_args(const std::vector<std::string>& args) {
  // launch::parse skips the first element, so a placeholder program name keeps the first real
  // argument from being lost.
  std::vector<std::string> argv{"nivora"};
  argv.insert(argv.end(), args.begin(), args.end());
  return launch::parse(argv, LaunchIdentity::release, "ltr");
}

// An opener or a link also starts the process hidden, even a link that was refused. `quit` and
// `safe_mode` have no say in it.
LaunchState launch_state_of(const LaunchArgs& args) {
  return {args,
          args.hidden || args.opener.has_value() || args.url.has_value() || args.link_rejected};
}

}  // namespace host
