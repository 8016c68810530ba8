#pragma once

#include "json/json_text.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphlens::http {

// The form of a reply's `data`.
enum class ReplyDataType { json = 1, text = 2, binary = 3 };

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The reply's JSON text, keys in byte order: data, headers (each name's last value), rawHeaders
// (each name's values in order), status, url. Header names arrive in lower case and values as
// valid UTF-8. Fails only when JSON was asked for and the body is none, with the JSON error.
[[nodiscard]] std::expected<JsonText, std::string> writeHttpReply(std::string_view url, int status,
                                                                  const HeaderList& headers, std::string_view body,
                                                                  ReplyDataType type);

}  // namespace glyphlens::http
