/*
 * Parses JSON through nlohmann's SAX interface into a document built by LimitedReader: each event
 * places a value as the root, at the end of the innermost open array, or under the last key of the
 * innermost open object. A stack of pointers to the open containers tracks nesting, so the depth
 * limit and a repeated unique key at the outermost level stop the parse as they occur. A handler
 * that returns false stops the parse, and readJson then answers the fault text.
 */
#include "json/json_reader.hpp"

#include "json/decode_fault.hpp"

#include <vector>

namespace glyphlens {
namespace {

using nlohmann::json;

// Builds the document as the reader reads it, so that nesting past the limit and a repeated
// message key stop the reading at once; nlohmann's own DOM parser sees neither.
class LimitedReader final : public nlohmann::json_sax<json> {
public:
    explicit LimitedReader(std::span<const std::string_view> uniqueKeys) : uniqueKeys_(uniqueKeys) {}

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
        // With one container open, a key belongs to the outermost object; deeper keys are never
        // checked for repeats.
        if (open_.size() == 1 && isUniqueKey(name)) {
            for (const std::string& seen : seenUniqueKeys_) {
                // Only unique keys are recorded, so this linear search stays as short as that
                // list.
                if (seen == name) return fail(decode_fault::duplicateField(name));
            }
            seenUniqueKeys_.push_back(name);
        }
        // key_ holds the name until the next value is placed under it.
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
    bool isUniqueKey(std::string_view name) const {
        for (std::string_view key : uniqueKeys_) {
            if (key == name) return true;
        }
        return false;
    }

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
        // operator[] creates the slot or overwrites it, so a repeated key that is not unique keeps
        // its last value.
        json& slot = container[key_];
        slot = std::move(value);
        return &slot;
    }

    bool add(json value) {
        place(std::move(value));
        return true;
    }

    bool open(json container) {
        // open_ counts open containers: 128 nested arrays are read, and opening a 129th fails.
        if (open_.size() >= jsonDepthLimit) return fail("recursion limit exceeded");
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
    std::span<const std::string_view> uniqueKeys_;
    std::vector<std::string> seenUniqueKeys_;
};

}  // namespace

std::expected<json, std::string> readJson(std::string_view text, std::span<const std::string_view> uniqueKeys) {
    LimitedReader reader(uniqueKeys);
    // The strict flag refuses anything but white space after the value; on false, the fault was
    // set by the handler that stopped the parse.
    if (!json::sax_parse(text, &reader, json::input_format_t::json, true)) return std::unexpected(reader.fault);
    return std::move(reader.root);
}

}  // namespace glyphlens
