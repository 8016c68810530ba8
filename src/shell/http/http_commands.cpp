/*
 * Decodes the page's JSON record for the Http module into one of three commands, or into the text
 * of the first fault found. The command name is read by commandOf against `commands`. createClient
 * takes optional client options, dropClient takes a client id, and httpRequest takes a client id
 * plus request options. Each reader returns either its value or a fault text, mostly built by
 * decode_fault. Callers pass that text on unchanged, so only one fault reaches the page.
 */
#include "http/http_commands.hpp"

#include "bridge/module_call.hpp"
#include "http/deadline.hpp"
#include "http/http_method.hpp"
#include "json/decode_fault.hpp"

#include <array>
#include <limits>

namespace glyphlens::http {
namespace {

using nlohmann::json;
// A decoded value, or the text of the first fault found while reading it.
template <typename T>
using Decoded = std::expected<T, std::string>;

constexpr std::array<std::string_view, 3> commands = {"createClient", "httpRequest", "dropClient"};
// The body variants named in the fault for an unknown body type.
constexpr std::array<std::string_view, 4> bodyTypes = {"Form", "Json", "Text", "Bytes"};

// A field that is absent or null counts as not given.
const json* field(const json& record, std::string_view name) {
    // A null value is treated like a missing key, so {"timeout": null} leaves the timeout unset.
    const auto found = record.find(name);
    if (found == record.end() || found->is_null()) return nullptr;
    return &*found;
}

// Accepts a non-negative integer held as unsigned and no larger than `largest`. Other integers,
// such as -1 or 4294967296 for a u32, give an invalid value fault; anything else, such as 1.5 or
// "7", gives an invalid type fault.
Decoded<std::uint64_t> readUnsigned(const json& value, std::string_view expected, std::uint64_t largest) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= largest) return value.get<std::uint64_t>();
    if (value.is_number_integer()) return std::unexpected(decode_fault::invalidValue(value, expected));
    return std::unexpected(decode_fault::invalidType(value, expected));
}

// The required "client" field, a whole number from 0 to 4294967295.
Decoded<std::uint32_t> readClientId(const json& record) {
    const json* client = field(record, "client");
    if (client == nullptr) return std::unexpected(decode_fault::missingField("client"));
    auto id = readUnsigned(*client, "u32", std::numeric_limits<std::uint32_t>::max());
    if (!id) return std::unexpected(id.error());
    return static_cast<std::uint32_t>(*id);
}

// Whole seconds, or a record of `secs` and `nanos`.
Decoded<std::chrono::nanoseconds> readDuration(const json& value) {
    const std::string expected = "whole seconds or a record of secs and nanos";
    using std::chrono::nanoseconds;
    using std::chrono::seconds;
    // Longer than this would overflow a count of nanoseconds; nobody waits that long.
    constexpr std::uint64_t longestSeconds = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
    // A bare number is whole seconds; 9223372035 is the largest accepted, since the int64 maximum
    // divided by 10^9 is 9223372036, less one.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > longestSeconds) return std::unexpected(decode_fault::invalidValue(value, expected));
        return seconds(value.get<std::uint64_t>());
    }
    // Both keys must be present. nanos may exceed a second and is simply added, so {secs: 1,
    // nanos: 1500000000} gives 2.5 s. The largest secs with the largest nanos is held at the
    // nanosecond maximum by saturatingSum.
    if (value.is_object()) {
        const auto secs = value.find("secs");
        const auto nanos = value.find("nanos");
        if (secs == value.end()) return std::unexpected(decode_fault::missingField("secs"));
        if (nanos == value.end()) return std::unexpected(decode_fault::missingField("nanos"));
        auto wholeSeconds = readUnsigned(*secs, "u64", longestSeconds);
        if (!wholeSeconds) return std::unexpected(wholeSeconds.error());
        auto extra = readUnsigned(*nanos, "u32", std::numeric_limits<std::uint32_t>::max());
        if (!extra) return std::unexpected(extra.error());
        return saturatingSum(seconds(*wholeSeconds), nanoseconds(*extra));
    }
    // A negative or fractional number, a string or a list is reported as an invalid value, not an
    // invalid type.
    return std::unexpected(decode_fault::invalidValue(value, expected));
}

// An object whose every value is a string, as name and text pairs in nlohmann::json's key order;
// the first non-string value fails the whole record.
Decoded<std::vector<std::pair<std::string, std::string>>> readTextRecord(const json& value) {
    if (!value.is_object()) return std::unexpected(decode_fault::invalidType(value, "a map"));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto entry = value.begin(); entry != value.end(); ++entry) {
        if (!entry->is_string()) return std::unexpected(decode_fault::invalidType(*entry, "a string"));
        pairs.emplace_back(entry.key(), entry->get<std::string>());
    }
    return pairs;
}

Decoded<ReplyDataType> readResponseType(const json& value) {
    // The number is matched through its printed form: 1, 2 and 3 give JSON, text and binary. Any
    // other integer names itself in the fault, while "1" or 1.0 is an invalid type.
    if (value.is_number_integer()) {
        const auto number = value.dump();
        if (number == "1") return ReplyDataType::json;
        if (number == "2") return ReplyDataType::text;
        if (number == "3") return ReplyDataType::binary;
        return std::unexpected("invalid value: " + number + ", expected one of: 1, 2, 3");
    }
    return std::unexpected(decode_fault::invalidType(value, "one of: 1, 2, 3"));
}

Decoded<RequestBody> readBody(const json& value) {
    if (!value.is_object()) return std::unexpected(decode_fault::invalidType(value, "a request body"));
    const json* type = field(value, "type");
    if (type == nullptr) return std::unexpected(decode_fault::missingField("type"));
    if (!type->is_string()) return std::unexpected(decode_fault::invalidType(*type, "variant identifier"));
    const json* payload = field(value, "payload");
    // Only a Json body may leave payload out or null; it then carries JSON null.
    if (payload == nullptr && *type != "Json") return std::unexpected(decode_fault::missingField("payload"));
    const json given = payload == nullptr ? json(nullptr) : *payload;

    // A list of unsigned integers from 0 to 255; an empty list qualifies.
    const auto bytes = [](const json& list) {
        if (!list.is_array()) return false;
        for (const json& byte : list) {
            if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) return false;
        }
        return true;
    };
    if (*type == "Json") return RequestBody{RequestBody::Type::json, given};
    if (*type == "Text") {
        if (!given.is_string()) return std::unexpected(decode_fault::invalidType(given, "a string"));
        return RequestBody{RequestBody::Type::text, given};
    }
    if (*type == "Bytes") {
        if (!bytes(given)) return std::unexpected(decode_fault::invalidType(given, "a sequence of bytes"));
        return RequestBody{RequestBody::Type::bytes, given};
    }
    if (*type == "Form") {
        if (!given.is_object()) return std::unexpected(decode_fault::invalidType(given, "a map of form parts"));
        // Each part is a text, a byte list, or an object whose "file" is a text or a byte list;
        // other keys of a file part are not checked here.
        for (const json& part : given) {
            const bool isFile = part.is_object() && part.contains("file") &&
                                (part["file"].is_string() || bytes(part["file"]));
            if (!part.is_string() && !bytes(part) && !isFile) {
                return std::unexpected(decode_fault::invalidType(part, "a form part"));
            }
        }
        return RequestBody{RequestBody::Type::form, given};
    }
    // A type string that names no variant gets a fault listing the four accepted names.
    return std::unexpected(decode_fault::unknownVariant(type->get<std::string>(), bodyTypes));
}

Decoded<HttpRequestOptions> readRequestOptions(const json& value) {
    if (!value.is_object()) return std::unexpected(decode_fault::invalidType(value, "struct HttpRequestOptions"));
    const json* method = field(value, "method");
    if (method != nullptr && !method->is_string()) return std::unexpected(decode_fault::invalidType(*method, "a string"));
    const json* link = field(value, "url");
    if (link != nullptr && !link->is_string()) return std::unexpected(decode_fault::invalidType(*link, "a string"));

    // The link is parsed while decoding, so a malformed url fails here in url::describe's wording.
    std::optional<url::Url> parsed;
    if (link != nullptr) {
        const std::string& text = link->get_ref<const std::string&>();
        auto url = url::parseUrl(text);
        if (!url) {
            return std::unexpected("invalid value: string " + decode_fault::quoted(text) + ", expected " +
                                   std::string(url::describe(url.error())));
        }
        parsed = std::move(*url);
    }

    // Url{} and the empty method are placeholders: a missing method or url fails below before
    // options is returned.
    HttpRequestOptions options{.method = {}, .url = parsed.value_or(url::Url{}), .query = {}, .headers = {},
                               .body = std::nullopt, .timeout = std::nullopt, .responseType = ReplyDataType::json};
    if (const json* query = field(value, "query")) {
        auto pairs = readTextRecord(*query);
        if (!pairs) return std::unexpected(pairs.error());
        options.query = std::move(*pairs);
    }
    if (const json* headers = field(value, "headers")) {
        auto pairs = readTextRecord(*headers);
        if (!pairs) return std::unexpected(pairs.error());
        for (const auto& [name, text] : *pairs) {
            // One bad header fails the whole request, with its name and value quoted in the fault.
            if (!isToken(name) || !isHeaderValue(text)) {
                return std::unexpected("invalid header `" + name + "` `" + text + "`");
            }
        }
        options.headers = std::move(*pairs);
    }
    if (const json* body = field(value, "body")) {
        auto decoded = readBody(*body);
        if (!decoded) return std::unexpected(decoded.error());
        options.body = std::move(*decoded);
    }
    if (const json* timeout = field(value, "timeout")) {
        auto duration = readDuration(*timeout);
        if (!duration) return std::unexpected(duration.error());
        options.timeout = *duration;
    }
    if (const json* responseType = field(value, "responseType")) {
        auto type = readResponseType(*responseType);
        if (!type) return std::unexpected(type.error());
        options.responseType = *type;
    }
    // Missing method and url are reported only after every other field, so a record that lacks
    // method but holds a bad header reports the header.
    if (method == nullptr) return std::unexpected(decode_fault::missingField("method"));
    if (link == nullptr) return std::unexpected(decode_fault::missingField("url"));
    options.method = method->get<std::string>();
    return options;
}

// Both fields are optional; those left out stay unset, and maxRedirections takes any u64.
Decoded<HttpClientOptions> readClientOptions(const json& value) {
    if (!value.is_object()) return std::unexpected(decode_fault::invalidType(value, "struct HttpClientOptions"));
    HttpClientOptions options;
    if (const json* redirects = field(value, "maxRedirections")) {
        auto count = readUnsigned(*redirects, "u64", std::numeric_limits<std::uint64_t>::max());
        if (!count) return std::unexpected(count.error());
        options.maxRedirections = *count;
    }
    if (const json* timeout = field(value, "connectTimeout")) {
        auto duration = readDuration(*timeout);
        if (!duration) return std::unexpected(duration.error());
        options.connectTimeout = *duration;
    }
    return options;
}

}  // namespace

std::expected<HttpCommand, std::string> decodeHttpCommand(const json& message) {
    auto command = commandOf(message, commands);
    if (!command) return std::unexpected(command.error());

    if (*command == "createClient") {
        const json* options = field(message, "options");
        // A createClient without options makes a client with both options unset.
        if (options == nullptr) return CreateClientCommand{};
        auto decoded = readClientOptions(*options);
        if (!decoded) return std::unexpected(decoded.error());
        return CreateClientCommand{*decoded};
    }
    // The id is read for both remaining commands; dropClient needs nothing else and ignores any
    // options.
    auto client = readClientId(message);
    if (*command == "dropClient") {
        if (!client) return std::unexpected(client.error());
        return DropClientCommand{*client};
    }
    const json* options = field(message, "options");
    // For httpRequest, a bad client id is reported before missing options.
    if (!client) return std::unexpected(client.error());
    if (options == nullptr) return std::unexpected(decode_fault::missingField("options"));
    auto decoded = readRequestOptions(*options);
    if (!decoded) return std::unexpected(decoded.error());
    return HttpRequestCommand{*client, std::move(*decoded)};
}

}  // namespace glyphlens::http
