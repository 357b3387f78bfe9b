// Build tool: turns the built web UI into the host's embedded asset table.
// Usage: nivora_asset_gen <web dir> <cache dir> <out.S> <out.cpp>
// Each file is Brotli-compressed once per content (cached by SHA-256), and
// the outputs are rewritten only when they change, so unchanged builds stay quiet.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <openssl/evp.h>

#include "host/context/csp.hpp"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool write_if_changed(const fs::path& p, const std::string& text) {
  if (fs::exists(p) && read_all(p) == text) return true;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  std::string hex;
  char buf[3];
  for (unsigned i = 0; i < len; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", digest[i]);
    hex += buf;
  }
  return hex;
}

bool compress(const std::string& plain, std::string& out) {
  std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  if (size == 0) size = plain.size() + 1024;
  out.resize(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()),
                             &size, reinterpret_cast<std::uint8_t*>(out.data()))) {
    return false;
  }
  out.resize(size);
  return true;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <web dir> <cache dir> <out.S> <out.cpp>\n", argv[0]);
    return 2;
  }
  const fs::path web = argv[1], cache = argv[2], out_s = argv[3], out_cpp = argv[4];
  if (!fs::exists(web / "index.html")) {
    std::fprintf(stderr,
                 "nivora: the web UI is not built: %s/index.html is missing.\n"
                 "Run `npx vite build` first (scripts/test and scripts/run do).\n",
                 web.c_str());
    return 1;
  }
  fs::create_directories(cache);
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(web)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());

  std::string s = ".section .rodata\n";
  std::string table;
  std::string hashes;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string plain = read_all(files[i]);
    const fs::path stored = cache / (sha256_hex(plain) + ".br");
    if (!fs::exists(stored)) {
      std::string packed;
      if (!compress(plain, packed) || !write_if_changed(stored, packed)) {
        std::fprintf(stderr, "nivora: cannot compress %s\n", files[i].c_str());
        return 1;
      }
    }
    const std::string sym = "nivora_asset_" + std::to_string(i);
    s += ".global " + sym + "\n.global " + sym + "_end\n.balign 16\n" + sym + ":\n.incbin " +
         quoted(stored.string()) + "\n" + sym + "_end:\n";
    const std::string key = "/" + fs::relative(files[i], web).generic_string();
    table += "    {" + quoted(key) + ", " + sym + ", static_cast<std::size_t>(" + sym + "_end - " +
             sym + "), " + std::to_string(plain.size()) + "},\n";
    if (files[i].extension() == ".html") {
      hashes += "  t.page_hashes[" + quoted(key) + "] = {";
      for (const auto& h : context::inline_script_hashes(plain)) hashes += quoted(h) + ", ";
      hashes += "};\n";
    }
  }
  s += ".section .note.GNU-stack,\"\",@progbits\n";

  std::string cpp =
      "// Generated from the built web UI; do not edit.\n"
      "#include <cstddef>\n\n#include \"host/context/assets.hpp\"\n\n";
  std::string decls = "extern \"C\" {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string sym = "nivora_asset_" + std::to_string(i);
    decls += "extern const unsigned char " + sym + "[];\nextern const unsigned char " + sym +
             "_end[];\n";
  }
  cpp += decls + "}\n\nnamespace context {\n\nconst AssetTable& embedded_assets() {\n" +
         "  static const AssetTable table = [] {\n  AssetTable t;\n  t.files = {\n" + table +
         "  };\n" + hashes + "  return t;\n  }();\n  return table;\n}\n\n}  // namespace context\n";
  if (!write_if_changed(out_s, s) || !write_if_changed(out_cpp, cpp)) {
    std::fprintf(stderr, "nivora: cannot write the asset table\n");
    return 1;
  }
  return 0;
}
