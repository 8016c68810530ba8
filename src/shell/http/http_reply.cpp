#include "http/http_reply.hpp"

#include "json/json_reader.hpp"
#include "text/utf8.hpp"

#include <array>
#include <map>

namespace glyphlens::http {
namespace {

// "0," to "255," for the byte arrays of binary replies, which run to millions of values.
const std::array<std::string, 256>& byteTexts() {
    static const std::array<std::string, 256> texts = [] {
        std::array<std::string, 256> made;
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = std::to_string(i) + ",";
        return made;
    }();
    return texts;
}

void appendByteArray(std::string& out, std::string_view body) {
    const auto& texts = byteTexts();
    out.reserve(out.size() + body.size() * 4 + 2);
    out += '[';
    for (const char c : body) out += texts[static_cast<unsigned char>(c)];
    if (!body.empty()) out.pop_back();
    out += ']';
}

std::expected<void, std::string> appendData(std::string& out, std::string_view body, ReplyDataType type) {
    switch (type) {
        case ReplyDataType::binary:
            appendByteArray(out, body);
            return {};
        case ReplyDataType::text:
            appendJsonString(out, toValidUtf8(body));
            return {};
        case ReplyDataType::json: {
            auto value = readJson(body);
            if (!value) return std::unexpected("Json Error: " + value.error());
            out += toJsonText(*value).text;
            return {};
        }
    }
    return {};
}

}  // namespace

std::expected<JsonText, std::string> writeHttpReply(std::string_view url, int status, const HeaderList& headers,
                                                    std::string_view body, ReplyDataType type) {
    std::map<std::string_view, std::vector<std::string_view>> byName;
    for (const auto& [name, value] : headers) byName[name].push_back(value);

    std::string out = "{\"data\":";
    if (auto data = appendData(out, body, type); !data) return std::unexpected(data.error());
    out += ",\"headers\":{";
    for (const auto& [name, values] : byName) {
        if (out.back() != '{') out += ',';
        appendJsonString(out, name);
        out += ':';
        appendJsonString(out, values.back());
    }
    out += "},\"rawHeaders\":{";
    for (const auto& [name, values] : byName) {
        if (out.back() != '{') out += ',';
        appendJsonString(out, name);
        out += ":[";
        for (const std::string_view value : values) {
            if (out.back() != '[') out += ',';
            appendJsonString(out, value);
        }
        out += ']';
    }
    out += "},\"status\":" + std::to_string(status) + ",\"url\":";
    appendJsonString(out, url);
    out += '}';
    return JsonText{std::move(out)};
}

}  // namespace glyphlens::http
