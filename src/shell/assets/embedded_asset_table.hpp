#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace glyphlens {

// One page file as the build stored it: its path from the page root and the whole file as one
// Brotli stream.
struct AssetEntry {
    std::string_view assetPath;
    std::span<const std::uint8_t> compressedBytes;
};

using EmbeddedAssetTable = std::span<const AssetEntry>;

// The table generated from the built page; defined in a source file the build writes.
[[nodiscard]] EmbeddedAssetTable embeddedAssetTable();

}  // namespace glyphlens
