/*
 * Writes the scripts that carry a module outcome or a fault back into the page. replyValueText
 * chooses between plain JSON and a JSON.parse form, and replyScript wraps the chosen text in a
 * call to the page's numbered reply function.
 */
#include "bridge/reply_script.hpp"

namespace glyphlens {

std::string jsonParseExpression(std::string_view text) {
    std::string expression;
    expression.reserve(text.size() + text.size() / 16 + 16);
    expression += "JSON.parse('";
    // A long list of numbers, the usual long value, has nothing to escape: one copy does.
    if (text.find('\\') == std::string_view::npos && text.find('\'') == std::string_view::npos) {
        expression.append(text);
    } else {
        for (const char c : text) {
            // Only backslash and single quote are escaped, so `it's` becomes `it\'s` inside the
            // single-quoted literal.
            if (c == '\\' || c == '\'') expression += '\\';
            expression += c;
        }
    }
    expression += "')";
    return expression;
}

std::string replyValueText(JsonText value) {
    std::string& text = value.text;
    // The size test comes first, so an empty text returns before front() is read. A 20000-byte
    // list takes the JSON.parse form, while a 20000-byte string stays plain.
    if (text.size() <= longValueThreshold || (text.front() != '{' && text.front() != '[')) return std::move(text);
    std::string expression = jsonParseExpression(text);
    if (expression.size() >= longValueLimit) return std::move(text);
    return expression;
}

std::string replyScript(std::uint64_t id, std::string_view valueText) {
    // Id 42 names the function "_42"; the own-property check keeps a window member of that name
    // that is only inherited from being called.
    std::string name = "_";
    name += std::to_string(id);
    std::string script;
    script.reserve(valueText.size() + 320);
    script += "(function(){if(Object.prototype.hasOwnProperty.call(window,\"";
    script += name;
    script += "\")){window[\"";
    script += name;
    script += "\"](";
    script += valueText;
    script += ")}else{console.warn(\"[glyphlens] No reply function ";
    script += name;
    script += " in this page: this happens when the page is reloaded while the shell is still running "
              "an asynchronous operation.\")}})()";
    return script;
}

std::string consoleErrorScript(std::string_view text) {
    std::string script = "console.error(";
    script += toJsonString(text).text;
    script += ')';
    return script;
}

}  // namespace glyphlens
