// Serving the embedded web UI with its headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/context/context.hpp"
#include "host/framework/app.hpp"

namespace host {

/// One response of the asset scheme for `path`: the file, its type, the
/// completed policy on HTML, and the CORS origin on every answer.
framework::AssetReply serve_asset(const context::ApplicationContext& ctx, const std::string& path,
                                  const std::function<std::uint64_t()>& random);

/// The scheme handler: serve_asset with the system CSPRNG. With `stall_pages`
/// HTML requests are never answered (a page that never loads).
std::function<framework::AssetReply(const std::string&)> asset_server(
    std::shared_ptr<context::ApplicationContext> ctx, bool stall_pages);

}  // namespace host
