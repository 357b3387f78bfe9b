// The application context: the immutable record the host is built from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/context/assets.hpp"
#include "host/context/authority.hpp"

namespace context {

struct ApplicationConfig {
  std::string product_name = "Nivora";
  std::string main_binary_name = "nivora";
  std::string version = "2.0.0";
  std::string identifier = "io.nivora.desktop";
  std::string csp;      // release policy
  std::string dev_csp;  // development policy
  std::string asset_scheme = "nivora-app";
  std::vector<std::string> deep_link_schemes = {"nivora"};
};

struct PackageInfo {
  std::string name = "Nivora";
  std::string version = "2.0.0";
  std::string package_name = "nivora";
  std::string description = "Nivora 2 for Windows";
  std::string authors = "The Nivora developers";
};

/// 32 by 32 raw RGBA pixels.
using WindowIcon = std::array<std::uint8_t, 32 * 32 * 4>;

struct ApplicationContext {
  ApplicationConfig config;
  PackageInfo package;
  WindowIcon icon{};
  const AssetTable* assets = nullptr;  // static; lives for the process
  CommandAuthority authority;
};

/// Builds the context; throws only on a defect of the compiled-in data.
ApplicationContext build_app_context();

/// "dev" when the identifier ends in ".dev", else "release".
std::string build_identity_of(const std::string& identifier);

}  // namespace context
