// Building and completing the content security policy.
#include "host/context/csp.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <openssl/evp.h>
#include <sys/random.h>

namespace context {
namespace {

constexpr std::string_view kDevServerSocket = "ws://127.0.0.1:1420";

std::string policy_with(std::string_view script_extra, std::string_view connect_extra) {
  // The IPC transport is a script message handler, which no directive governs.
  std::string out = "default-src 'self'; script-src 'self'";
  out += script_extra;
  out += "; connect-src 'self' http: https: ws: wss:";
  out += connect_extra;
  out += "; img-src 'self' data: blob:; style-src 'self'; font-src 'self'";
  return out;
}

std::vector<std::string> split_directives(std::string_view policy) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string part(policy.substr(start, end - start));
    const auto first = part.find_first_not_of(' ');
    const auto last = part.find_last_not_of(' ');
    if (first != std::string::npos) out.push_back(part.substr(first, last - first + 1));
    start = end + 1;
  }
  return out;
}

std::string to_lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string sha256_source(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
  unsigned char b64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(b64, digest, static_cast<int>(len));
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n)) + "'";
}

// Replaces each placeholder with a fresh nonce; returns the nonces used.
std::vector<std::string> fill_nonces(std::string& html, std::string_view placeholder,
                                     const std::function<std::uint64_t()>& random) {
  std::vector<std::string> nonces;
  for (std::size_t at = html.find(placeholder); at != std::string::npos;
       at = html.find(placeholder, at)) {
    std::string nonce = std::to_string(random());
    html.replace(at, placeholder.size(), nonce);
    at += nonce.size();
    nonces.push_back(std::move(nonce));
  }
  return nonces;
}

// Whether a lower-cased start tag carries an attribute named exactly "src".
bool has_src_attribute(const std::string& tag) {
  for (std::size_t at = tag.find("src"); at != std::string::npos; at = tag.find("src", at + 3)) {
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t next = at + 3;
    while (next < tag.size() && std::isspace(static_cast<unsigned char>(tag[next]))) ++next;
    const bool ends = next >= tag.size() || tag[next] == '=' || tag[next] == '/';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

std::string release_policy() { return policy_with("", ""); }

std::string development_policy() {
  return policy_with(" 'unsafe-inline'", std::string(" ") + std::string(kDevServerSocket));
}

std::string add_source(std::string_view policy, std::string_view directive,
                       std::string_view source) {
  auto parts = split_directives(policy);
  bool found = false;
  for (auto& part : parts) {
    const std::string name = to_lower(part.substr(0, part.find(' ')));
    if (name != directive) continue;
    found = true;
    if ((" " + part + " ").find(" 'self' ") == std::string::npos) part += " 'self'";
    part += " ";
    part += source;
  }
  if (!found) parts.push_back(std::string(directive) + " 'self' " + std::string(source));
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += "; ";
    out += part;
  }
  return out;
}

CompletedPage complete_page(std::string_view policy, std::string html,
                            const std::vector<std::string>& script_hashes,
                            const std::function<std::uint64_t()>& random) {
  std::string out(policy);
  for (const auto& hash : script_hashes) out = add_source(out, "script-src", hash);
  for (const auto& n : fill_nonces(html, kStyleNoncePlaceholder, random)) {
    out = add_source(out, "style-src", "'nonce-" + n + "'");
  }
  for (const auto& n : fill_nonces(html, kScriptNoncePlaceholder, random)) {
    out = add_source(out, "script-src", "'nonce-" + n + "'");
  }
  return {std::move(html), std::move(out)};
}

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> out;
  const std::string lower = to_lower(std::string(html));
  std::size_t at = 0;
  while ((at = lower.find("<script", at)) != std::string::npos) {
    const std::size_t tag_end = lower.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::size_t close = lower.find("</script", tag_end);
    if (close == std::string::npos) break;
    const bool has_src = has_src_attribute(lower.substr(at, tag_end - at));
    if (!has_src && close > tag_end + 1) {
      out.push_back(sha256_source(html.substr(tag_end + 1, close - tag_end - 1)));
    }
    at = close;
  }
  return out;
}

std::uint64_t csprng_u64() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    std::fputs("nivora: the system random source failed\n", stderr);
    std::abort();
  }
  return value;
}

}  // namespace context
