/*
 * Writes the JSON reply to an HTTP request by hand, as one string. writeHttpReply groups header
 * values by name in a std::map, whose byte order gives the sorted keys. It appends the body
 * through appendData in the asked form: a byte array, a JSON string of the body made valid UTF-8,
 * or the body's JSON written again. The byte array uses a table of precomputed number texts,
 * because binary bodies can be large.
 */
#include "http/http_reply.hpp"

#include "json/json_reader.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace glyphlens::http {
namespace {

// "0," to "255," for the byte arrays of binary replies, which run to millions of values: each
// entry is the text and its length, copied into a buffer sized for the longest case.
struct ByteText {
    std::array<char, 4> text;
    std::size_t length;
};

const std::array<ByteText, 256>& byteTexts() {
    static const std::array<ByteText, 256> texts = [] {
        std::array<ByteText, 256> made{};
        for (std::size_t i = 0; i < made.size(); ++i) {
            const std::string text = std::to_string(i) + ",";
            // No terminator is copied; the longest text, "255,", fills all four chars.
            std::copy(text.begin(), text.end(), made[i].text.begin());
            made[i].length = text.size();
        }
        return made;
    }();
    return texts;
}

void appendByteArray(std::string& out, std::string_view body) {
    const auto& texts = byteTexts();
    const std::size_t start = out.size();
    // Room for the worst case of four characters per byte plus the brackets. A body of bytes 0xFF
    // 0x00 reserves 10 chars and keeps "[255,0]", 7 of them; every four-byte copy stays inside
    // that room.
    out.resize(start + body.size() * 4 + 2);
    char* at = out.data() + start;
    *at++ = '[';
    for (const char c : body) {
        const ByteText& entry = texts[static_cast<unsigned char>(c)];
        std::memcpy(at, entry.text.data(), 4);  // all four, for speed; only `length` of them count
        at += entry.length;
    }
    // Steps back over the final comma so ']' overwrites it; an empty body gives "[]".
    if (!body.empty()) --at;  // the last comma
    *at++ = ']';
    // Shrinks the string to what was written, dropping the unused slack.
    out.resize(static_cast<std::size_t>(at - out.data()));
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
            // The body is parsed and then written out by toJsonText, not copied, so its spacing
            // and form come from the JSON writer.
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
        // A comma goes before every entry but the first, told by whether the object was just
        // opened.
        if (out.back() != '{') out += ',';
        appendJsonString(out, name);
        out += ':';
        // Only the last value of each name counts here; two set-cookie lines give the second.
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
