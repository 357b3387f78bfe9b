/*
 * Checks path lookup, decompression, content types and hash lists against small tables built in
 * memory, and then the table compiled into the binary. Fixture compresses each sample the way the
 * table expects it, so load runs through the real decoder. The last two tests use embedded_assets
 * instead and therefore depend on the web UI that was built into the test program.
 */
#include "host/context/assets.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The table only points at the compressed bytes, and `blobs` owns them. Each string sits behind a
// unique_ptr because a short string keeps its characters inside the object: if the vector moved
// the strings themselves while growing, the pointers in the table would dangle. The paths are not
// copied either, so they have to be literals or outlive the fixture.
struct Fixture {
  std::vector<std::unique_ptr<std::string>> blobs;
  context::AssetTable table;

  void add(const char* path, const std::string& plain) {
    // `size` goes in as the room available and comes back as the length used; the resize below
    // must run before packed->size() is stored, or the decoder would be given the padding as
    // input.
    std::size_t size = BrotliEncoderMaxCompressedSize(plain.size()) + 16;
    auto packed = std::make_unique<std::string>(size, '\0');
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                          reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                          reinterpret_cast<std::uint8_t*>(packed->data()));
    packed->resize(size);
    table.files.push_back({path, reinterpret_cast<const unsigned char*>(packed->data()),
                           packed->size(), plain.size()});
    blobs.push_back(std::move(packed));
  }
};

// Returning the fixture by value keeps the table valid, since a move hands over the unique_ptrs
// and leaves the strings where they are.
Fixture make_site() {
  Fixture f;
  f.add("/index.html", "<html>app</html>");
  f.add("/assets/index-AbC_1-x9.js", "console.log(1)");
  f.add("/about.html", "<html>about</html>");
  f.add("/guide/index.html", "<html>guide</html>");
  // The explicit length is needed because the fifth byte is zero and would otherwise end the
  // string after four.
  f.add("/assets/font-Aa.woff2", std::string("\x77\x4f\x46\x32\x00\x01", 6));
  return f;
}

// The fallbacks of the lookup, in order, and the final fallback to the app page.
TEST(Assets, ResolvesRequestPathsThroughTheFallbacks) {
  const Fixture site = make_site();
  struct Case {
    const char* label;
    const char* request;
    const char* served;
  } cases[] = {
      {"root", "/", "/index.html"},
      {"empty", "", "/index.html"},
      {"exact", "/assets/index-AbC_1-x9.js", "/assets/index-AbC_1-x9.js"},
      {"trailing slash dropped", "/about.html/", "/about.html"},
      {"html suffix", "/about", "/about.html"},
      {"folder index", "/guide", "/guide/index.html"},
      {"unknown script falls to the page", "/assets/missing.js", "/index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto* file = context::resolve(site.table, c.request);
    // Stops here on null, since the next line reads through the pointer.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, c.served);
  }
}

TEST(Assets, NotFoundOnlyWithoutAnAppPage) {
  // Without "/index.html" in the table the last fallback misses as well, which is the one way to
  // reach "not found".
  Fixture f;
  f.add("/a.js", "1");
  EXPECT_EQ(context::resolve(f.table, "/b.js"), nullptr);
  auto loaded = context::load(f.table, "/b.js");
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "not found");
}

TEST(Assets, LoadDecompressesAndTypesTheFile) {
  const Fixture site = make_site();
  struct Case {
    const char* label;
    const char* request;
    std::string bytes;
    const char* type;
    bool html;
  } cases[] = {
      {"page", "/", "<html>app</html>", "text/html; charset=utf-8", true},
      {"script", "/assets/index-AbC_1-x9.js", "console.log(1)", "text/javascript; charset=utf-8",
       false},
      {"font larger when stored", "/assets/font-Aa.woff2",
       std::string("\x77\x4f\x46\x32\x00\x01", 6), "font/woff2", false},
      {"missing script gets html", "/assets/nope.js", "<html>app</html>",
       "text/html; charset=utf-8", true},
  };
  // The font case shows that `size` and `plain_size` must stay separate: so few bytes grow when
  // compressed, and a buffer sized by the wrong one would fail the length check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto asset = context::load(site.table, c.request);
    ASSERT_TRUE(asset.ok());
    EXPECT_EQ(asset.value().bytes, c.bytes);
    EXPECT_EQ(asset.value().content_type, c.type);
    EXPECT_EQ(asset.value().html, c.html);
  }
}

TEST(Assets, CorruptStoredBytesFailWithoutCrashing) {
  const unsigned char junk[] = {0xff, 0xff, 0xff, 0xff};
  context::AssetTable t;
  // The claimed plain size of 10 just gives the decoder a buffer; the junk has to be reported
  // through the result, with the path of the file in front.
  t.files.push_back({"/index.html", junk, sizeof junk, 10});
  auto asset = context::load(t, "/");
  ASSERT_FALSE(asset.ok());
  EXPECT_NE(asset.error().find("/index.html"), std::string::npos);
}

TEST(Assets, HashListPutsGlobalHashesBeforeThePageOnes) {
  context::AssetTable t;
  t.global_hashes = {"'sha256-g'"};
  t.page_hashes["/index.html"] = {"'sha256-p'"};
  EXPECT_EQ(context::hash_list(t, "/index.html"),
            (std::vector<std::string>{"'sha256-g'", "'sha256-p'"}));
  // A page without hashes of its own still gets the global ones.
  EXPECT_EQ(context::hash_list(t, "/other.html"), (std::vector<std::string>{"'sha256-g'"}));
}

TEST(Assets, EmbeddedTableHoldsTheAppPage) {
  EXPECT_NE(context::resolve(context::embedded_assets(), "/index.html"), nullptr);
  auto page = context::load(context::embedded_assets(), "/");
  ASSERT_TRUE(page.ok());
  // Looks for the element in the decompressed page, so this also proves that the generated sizes
  // and the stored bytes agree.
  EXPECT_NE(page.value().bytes.find("<div id=\"root\">"), std::string::npos);
}

// The token gallery exists only in the end-to-end build's table; here its
// address falls through to the app page.
TEST(Assets, ReleaseTableHasNoGallery) {
  const auto* file = context::resolve(context::embedded_assets(), "/gallery.html");
  ASSERT_NE(file, nullptr);
  // The path is what counts here: a non-null result alone proves nothing, as the fallback answers
  // for any name.
  EXPECT_EQ(file->path, "/index.html");
}

}  // namespace
