#include "bridge/bridge_message.hpp"

#include "json/decode_fault.hpp"

#include <array>
#include <vector>

namespace glyphlens {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 4> messageKeys = {"cmd", "callback", "error", "moduleName"};

bool isMessageKey(std::string_view key) {
    for (std::string_view known : messageKeys) {
        if (key == known) return true;
    }
    return false;
}

// Builds the document as the reader reads it, so that nesting past the limit and a repeated
// message key stop the reading at once; nlohmann's own DOM parser sees neither.
class MessageReader final : public nlohmann::json_sax<json> {
public:
    json root;
    std::string fault;

    bool null() override { return add(json(nullptr)); }
    bool boolean(bool value) override { return add(json(value)); }
    bool number_integer(number_integer_t value) override { return add(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) override { return add(json(value)); }
    bool string(string_t& value) override { return add(json(std::move(value))); }
    bool binary(binary_t& value) override { return add(json::binary(std::move(value))); }

    bool start_object(std::size_t /*elements*/) override { return open(json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t /*elements*/) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        if (open_.size() == 1 && isMessageKey(name)) {
            for (const std::string& seen : seenMessageKeys_) {
                if (seen == name) return fail(decode_fault::duplicateField(name));
            }
            seenMessageKeys_.push_back(name);
        }
        key_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& failure) override {
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest says what and where.
        std::string_view text = failure.what();
        if (text.starts_with('[')) {
            if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
        }
        return fail(std::string(text));
    }

private:
    bool fail(std::string text) {
        fault = std::move(text);
        return false;
    }

    json* place(json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        json& slot = container[key_];
        slot = std::move(value);
        return &slot;
    }

    bool add(json value) {
        place(std::move(value));
        return true;
    }

    bool open(json container) {
        if (open_.size() >= bridgeMessageDepthLimit) return fail("recursion limit exceeded");
        // Only the innermost open container grows, so pointers to the outer ones stay valid.
        open_.push_back(place(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<json*> open_;
    std::string key_;
    std::vector<std::string> seenMessageKeys_;
};

std::expected<std::uint64_t, std::string> readId(const json& message, std::string_view name) {
    const auto found = message.find(name);
    if (found == message.end()) return std::unexpected(decode_fault::missingField(name));
    if (found->is_number_unsigned()) return found->get<std::uint64_t>();
    if (found->is_number_integer()) return std::unexpected(decode_fault::invalidValue(*found, "u64"));
    return std::unexpected(decode_fault::invalidType(*found, "u64"));
}

}  // namespace

std::expected<BridgeMessage, std::string> decodeBridgeMessage(std::string_view text) {
    MessageReader reader;
    if (!json::sax_parse(text, &reader, json::input_format_t::json, true)) return std::unexpected(reader.fault);
    json& document = reader.root;
    if (!document.is_object()) return std::unexpected(decode_fault::invalidType(document, "struct BridgeMessage"));

    BridgeMessage message;
    const auto cmd = document.find("cmd");
    if (cmd == document.end()) return std::unexpected(decode_fault::missingField("cmd"));
    if (!cmd->is_string()) return std::unexpected(decode_fault::invalidType(*cmd, "a string"));
    message.cmd = cmd->get<std::string>();

    auto callback = readId(document, "callback");
    if (!callback) return std::unexpected(callback.error());
    message.callback = *callback;
    auto error = readId(document, "error");
    if (!error) return std::unexpected(error.error());
    message.error = *error;

    if (const auto module = document.find("moduleName"); module != document.end() && !module->is_null()) {
        if (!module->is_string()) return std::unexpected(decode_fault::invalidType(*module, "a string"));
        message.moduleName = module->get<std::string>();
    }

    for (auto entry = document.begin(); entry != document.end(); ++entry) {
        if (!isMessageKey(entry.key())) message.payload[entry.key()] = std::move(entry.value());
    }
    return message;
}

}  // namespace glyphlens
