#pragma once

#include "error.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace glyphlens {

// A secret drawn at start that only the page's own top-level document is given, inside its ipc
// script. The web view lets every frame post to the shell and does not say which one did; a
// message without the token comes from some other document and is dropped.
class SenderToken {
public:
    // 128 bits from the system's random source, as 32 hexadecimal digits.
    [[nodiscard]] static std::expected<SenderToken, Error> draw();
    explicit SenderToken(std::string text) : text_(std::move(text)) {}

    [[nodiscard]] const std::string& text() const { return text_; }

    // The message without its token, when `posted` begins with the token; otherwise nothing.
    [[nodiscard]] std::optional<std::string_view> admit(std::string_view posted) const;

private:
    std::string text_;
};

}  // namespace glyphlens
