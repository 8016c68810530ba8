#include "json/json_text.hpp"

namespace glyphlens {

JsonText toJsonText(const nlohmann::json& value) {
    // The replacing handler keeps the writer from throwing on a string that is not UTF-8.
    return JsonText{value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

JsonText toJsonString(std::string_view text) { return toJsonText(nlohmann::json(std::string(text))); }

}  // namespace glyphlens
