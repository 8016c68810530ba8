/*
 * This fixture builds an EmbeddedAssetTable inside a test from paths and Brotli streams, either
 * compressed here or given raw so that broken streams can be tried. Each add keeps the path and
 * stream in std::list members and records an AssetEntry built from the list elements. List
 * elements keep their addresses as more are pushed, so earlier entries never see their path or
 * stream move.
 */
#pragma once

#include "assets/embedded_asset_table.hpp"

#include <brotli/encode.h>

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace glyphlens::test {

inline std::vector<std::uint8_t> brotliCompress(std::string_view text) {
    // The buffer is the encoder's worst-case size plus 64 spare bytes. `size` goes in as the room
    // available and comes back as the bytes written.
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
    std::size_t size = out.size();
    BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()),
                          &size, out.data());
    // The vector is cut to the length the encoder wrote.
    out.resize(size);
    return out;
}

// A small table made in the test, for the cases the program's own table cannot show.
class AssetTableFixture {
public:
    void addCompressed(std::string path, std::string_view content) { add(std::move(path), brotliCompress(content)); }
    void add(std::string path, std::vector<std::uint8_t> stream) {
        paths_.push_back(std::move(path));
        streams_.push_back(std::move(stream));
        entries_.push_back(AssetEntry{paths_.back(), streams_.back()});
    }
    [[nodiscard]] EmbeddedAssetTable table() const { return entries_; }

private:
    std::list<std::string> paths_;
    std::list<std::vector<std::uint8_t>> streams_;
    std::vector<AssetEntry> entries_;
};

}  // namespace glyphlens::test
