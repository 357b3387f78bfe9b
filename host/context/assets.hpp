// The embedded web UI: Brotli-compressed files by path, and their lookup.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/framework/result.hpp"

namespace context {

struct AssetFile {
  std::string_view path;  // absolute, e.g. "/index.html"
  const unsigned char* data;
  std::size_t size;        // compressed
  std::size_t plain_size;  // after decompression
};

struct AssetTable {
  std::vector<AssetFile> files;
  /// CSP sources of scripts the framework adds to every page.
  std::vector<std::string> global_hashes;
  /// Per HTML file, CSP sources of its inline scripts.
  std::map<std::string, std::vector<std::string>, std::less<>> page_hashes;
};

struct Asset {
  std::string key;  // the absolute path that was served
  std::string bytes;
  std::string content_type;
  bool html = false;
};

/// The table file a request path resolves to: the path itself, then with
/// ".html", then with "/index.html", then "/index.html"; null when all miss.
/// The query string must already be removed.
const AssetFile* resolve(const AssetTable& table, std::string_view request_path);

/// Resolves and decompresses; fails with "not found" or the decoder's error.
framework::Result<Asset, std::string> load(const AssetTable& table, std::string_view request_path);

/// The content type for a file name, by its extension.
std::string content_type_of(std::string_view path);

/// The global hashes followed by the page's own.
std::vector<std::string> hash_list(const AssetTable& table, std::string_view html_path);

framework::Result<std::string, std::string> brotli_decompress(const unsigned char* data,
                                                              std::size_t size,
                                                              std::size_t plain_size);

/// The table compiled into this binary.
const AssetTable& embedded_assets();

}  // namespace context
