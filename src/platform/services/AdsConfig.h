#pragma once
// The build's configuration for the advertising service. The key identifies this game to the
// service; it is configuration, kept here only, and never written to the log.

#include <string_view>

namespace AdsConfig {

inline constexpr std::string_view kApplicationKey =
    "5c1e9a7730b24f6d8e0f3a91c2d74b6e09a8f1d3c5b7e2a4";

}  // namespace AdsConfig
