#pragma once

#include "assets/app_scheme.hpp"
#include "assets/embedded_asset_table.hpp"
#include "assets/scheme_response.hpp"
#include "error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace glyphlens {

// The decompressed bytes of the entry whose path equals `key` byte for byte; nothing when no
// entry has it or its stream does not decompress.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> lookupAsset(EmbeddedAssetTable table, std::string_view key);

// Answers one request of the page's scheme from the table. Only the URI is read. Every answer is
// status 200 with the media type and the page-origin header; the one diagnostic, the fallback
// line, goes to `diagnostics`. Fails only when not even "/index.html" can be served.
[[nodiscard]] std::expected<SchemeResponse, Error> appAssetHandler(EmbeddedAssetTable table, const AppScheme& scheme,
                                                                   std::string_view uri, std::ostream& diagnostics);

}  // namespace glyphlens
