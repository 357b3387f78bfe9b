// The content security policy of the app's pages, and its completion per page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace context {

/// Placeholders the page carries where a fresh nonce goes on each load.
inline constexpr std::string_view kStyleNoncePlaceholder = "__NIVORA_STYLE_NONCE__";
inline constexpr std::string_view kScriptNoncePlaceholder = "__NIVORA_SCRIPT_NONCE__";

/// The policy of release builds: no inline script or style without a hash
/// or a nonce.
std::string release_policy();
/// The development policy: release plus 'unsafe-inline' scripts and the
/// development server's socket.
std::string development_policy();

/// Appends `source` to `directive` (adding the directive when absent, and
/// 'self' to a directive that lacks it).
std::string add_source(std::string_view policy, std::string_view directive,
                       std::string_view source);

struct CompletedPage {
  std::string html;    // placeholders replaced by their nonces
  std::string policy;  // the header value
};

/// Completes `policy` for one HTML page: every script hash goes to
/// script-src, and every nonce placeholder gets a fresh number from
/// `random` (which must be a CSPRNG outside tests).
CompletedPage complete_page(std::string_view policy, std::string html,
                            const std::vector<std::string>& script_hashes,
                            const std::function<std::uint64_t()>& random);

/// The CSP sources "'sha256-...'" of the inline scripts of `html` (script
/// elements without a src attribute), over their exact stored text.
std::vector<std::string> inline_script_hashes(std::string_view html);

/// 64 bits from the kernel's CSPRNG; aborts when it cannot answer.
std::uint64_t csprng_u64();

}  // namespace context
