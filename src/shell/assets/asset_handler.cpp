#include "assets/asset_handler.hpp"

#include "assets/asset_key.hpp"
#include "assets/brotli_decompress.hpp"
#include "assets/mime_type.hpp"
#include "text/percent_decode.hpp"
#include "text/utf8.hpp"

#include <string>

namespace glyphlens {
namespace {

// The page path named by a request URI: without query and fragment, below the base URL, without
// one trailing "/", percent-decoded as UTF-8, and without its leading "/"; "index.html" for the
// root.
std::string requestedPath(std::string_view uri, std::string_view baseUrl) {
    const std::string_view beforeQuery = uri.substr(0, uri.find_first_of("?#"));
    std::string_view rawPath;
    if (beforeQuery.starts_with(baseUrl)) rawPath = beforeQuery.substr(baseUrl.size());
    if (rawPath.ends_with('/')) rawPath.remove_suffix(1);
    const std::string decoded = toValidUtf8(percentDecode(rawPath));
    if (decoded.empty()) return "index.html";
    // The first character is the leading "/" of every request of the page's own origin. It may
    // be the lead byte of a longer sequence for a foreign host; cutting it then leaves bytes that
    // only ever fail to match a key.
    return decoded.substr(1);
}

std::string bytesAsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> lookupAsset(EmbeddedAssetTable table, std::string_view key) {
    for (const AssetEntry& entry : table) {
        if (entry.assetPath == key) return brotliDecompress(entry.compressedBytes);
    }
    return std::nullopt;
}

std::expected<SchemeResponse, Error> appAssetHandler(EmbeddedAssetTable table, const AppScheme& scheme,
                                                     std::string_view uri, std::ostream& diagnostics) {
    const std::string path = requestedPath(uri, scheme.baseUrl());

    std::string servedKey = assetKeyFromPath(path);
    std::optional<std::vector<std::uint8_t>> bytes = lookupAsset(table, servedKey);
    if (!bytes) {
        diagnostics << "Asset `" << path << "` not found; fallback to " << path << ".html\n";
        for (const std::string& candidate : {path + ".html", path + "/index.html", std::string("index.html")}) {
            servedKey = assetKeyFromPath(candidate);
            bytes = lookupAsset(table, servedKey);
            if (bytes) break;
        }
    }
    if (!bytes) return std::unexpected(makeError("asset not found: " + path));

    if (servedKey.ends_with(".html")) {
        const std::string document = toValidUtf8(bytesAsText(*bytes));
        bytes->assign(document.begin(), document.end());
    }

    SchemeResponse response;
    response.status = 200;
    response.mediaType = mimeTypeFor(*bytes, path);
    response.headers.emplace_back("access-control-allow-origin", scheme.windowOrigin());
    response.body = std::move(*bytes);
    return response;
}

}  // namespace glyphlens
