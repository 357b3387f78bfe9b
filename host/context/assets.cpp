// Lookup and decompression of the embedded web UI.
#include "host/context/assets.hpp"

#include <algorithm>

#include <brotli/decode.h>

namespace context {
namespace {

// The size test comes first because the subtraction would wrap around for a text shorter than the
// suffix.
bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

const AssetFile* find(const AssetTable& table, std::string_view key) {
  for (const auto& f : table.files) {
    if (f.path == key) return &f;
  }
  return nullptr;
}

}  // namespace

// Drops one slash at each end and then builds the candidates from the bare path. "/guide/" becomes
// "guide" and tries "/guide", "/guide.html" and "/guide/index.html" before the app page. For "/"
// the first step already leaves nothing, so the second must check for empty again.
const AssetFile* resolve(const AssetTable& table, std::string_view request_path) {
  std::string_view path = request_path;
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::string key = "/" + std::string(path.empty() ? "index.html" : path);
  for (const std::string& candidate :
       {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    // The first hit wins, so an exact file goes before a page of the same name, and an unknown
    // path gets the app page instead of an error.
    if (const AssetFile* f = find(table, candidate)) return f;
  }
  return nullptr;
}

// Compares endings case-sensitively, so "a.PNG" gets the generic type at the bottom, like any
// extension not in the table.
std::string content_type_of(std::string_view path) {
  struct Type {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const auto& t : kTypes) {
    if (ends_with(path, t.ext)) return std::string(t.type);
  }
  return "application/octet-stream";
}

// `plain_size` must be the exact original length: it sizes the buffer, and `written` goes in as
// the room available and comes back as the bytes produced. A stream that decodes to fewer bytes is
// rejected too.
framework::Result<std::string, std::string> brotli_decompress(const unsigned char* data,
                                                              std::size_t size,
                                                              std::size_t plain_size) {
  std::string out(plain_size, '\0');
  std::size_t written = plain_size;
  const auto status =
      BrotliDecoderDecompress(size, data, &written, reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || written != plain_size) {
    return framework::err(std::string("brotli: the stored asset is corrupt"));
  }
  return out;
}

// Key, type and `html` come from the file found, not from the request: "/guide" may yield the key
// "/guide/index.html", and a missing script is delivered as HTML with the HTML type.
framework::Result<Asset, std::string> load(const AssetTable& table, std::string_view request_path) {
  const AssetFile* file = resolve(table, request_path);
  if (!file) return framework::err(std::string("not found"));
  auto bytes = brotli_decompress(file->data, file->size, file->plain_size);
  if (!bytes) return framework::err(std::string(file->path) + ": " + bytes.error());
  Asset out;
  out.key = std::string(file->path);
  out.bytes = std::move(bytes.value());
  out.content_type = content_type_of(file->path);
  out.html = ends_with(file->path, ".html");
  return out;
}

// `html_path` must be the table's path with its leading slash, such as "/index.html"; a page
// without an entry gets the global hashes alone.
std::vector<std::string> hash_list(const AssetTable& table, std::string_view html_path) {
  std::vector<std::string> out = table.global_hashes;
  if (auto it = table.page_hashes.find(html_path); it != table.page_hashes.end()) {
    out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

}  // namespace context
