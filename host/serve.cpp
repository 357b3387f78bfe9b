// The asset scheme's answers.
#include "host/serve.hpp"

#include "host/context/csp.hpp"
#include "host/nav.hpp"

namespace host {

framework::AssetReply serve_asset(const context::ApplicationContext& ctx, const std::string& path,
                                  const std::function<std::uint64_t()>& random) {
  framework::AssetReply reply;
  const std::string origin = nav::app_origins().front();
  // Both headers are set before the load, so the 404 and 500 answers carry them too.
  reply.headers.emplace_back("Access-Control-Allow-Origin", origin);
  reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
  auto asset = context::load(*ctx.assets, path);
  if (!asset) {
    reply.status = asset.error() == "not found" ? 404 : 500;
    reply.content_type = "text/plain; charset=utf-8";
    reply.body = asset.error();
    return reply;
  }
  reply.content_type = asset.value().content_type;
  if (asset.value().html) {
    // The page and its policy come from one call, so the nonces in both agree. Only bytes is moved
    // from, which leaves key readable in the same argument list.
    auto page = context::complete_page(ctx.config.csp, std::move(asset.value().bytes),
                                       context::hash_list(*ctx.assets, asset.value().key), random);
    reply.headers.emplace_back("Content-Security-Policy", page.policy);
    reply.body = std::move(page.html);
  } else {
    reply.body = std::move(asset.value().bytes);
  }
  return reply;
}

std::function<framework::AssetReply(const std::string&)> asset_server(
    std::shared_ptr<context::ApplicationContext> ctx, bool stall_pages) {
  return [ctx, stall_pages](const std::string& path) {
    framework::AssetReply reply = serve_asset(*ctx, path, context::csprng_u64);
    // Status 0 marks a reply that is never sent. The type is matched by its start, since a charset
    // follows it, and scripts and styles are still served.
    if (stall_pages && reply.content_type.rfind("text/html", 0) == 0) reply.status = 0;
    return reply;
  };
}

}  // namespace host
