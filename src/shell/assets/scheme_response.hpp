#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphlens {

// What a scheme handler answers; the platform layer hands it to the web view as it stands.
struct SchemeResponse {
    int status = 200;
    std::string reason = "OK";
    std::optional<std::string> mediaType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

}  // namespace glyphlens
