/*
 * Decodes module calls in two steps. ModuleTable::decode checks the module name against
 * moduleNames and hands the call's "message" to the decoder that enable() registered for that
 * module. Such a decoder can use commandOf to check a record's "cmd" against its own command list.
 * moduleCallFailureText then rewrites an unknown-variant fault into a text about the allowlist.
 */
#include "bridge/module_call.hpp"

#include "json/decode_fault.hpp"

namespace glyphlens {

std::expected<std::string, std::string> commandOf(const nlohmann::json& message,
                                                  std::span<const std::string_view> commands) {
    if (!message.is_object()) return std::unexpected(decode_fault::invalidType(message, "a command record"));
    const auto cmd = message.find("cmd");
    if (cmd == message.end()) return std::unexpected(decode_fault::missingField("cmd"));
    if (!cmd->is_string()) return std::unexpected(decode_fault::invalidType(*cmd, "variant identifier"));
    const std::string& name = cmd->get_ref<const std::string&>();
    // Matching is exact and case-sensitive; the returned name is a copy of the record's text.
    for (std::string_view command : commands) {
        if (name == command) return name;
    }
    return std::unexpected(decode_fault::unknownVariant(name, commands));
}

std::string moduleCallFailureText(std::string_view moduleName, std::string_view description) {
    constexpr std::string_view unknownVariant = "unknown variant";
    if (!description.starts_with(unknownVariant)) return std::string(description);
    // For "unknown variant `Fs` ..." with moduleName "Fs", the text between the first two
    // backticks is "Fs", giving the not-enabled text. Under "Window" any other name gives the
    // window-command text. Any other description, or one without two backticks, passes through
    // unchanged.
    const auto open = description.find('`');
    const auto close = open == std::string_view::npos ? open : description.find('`', open + 1);
    if (close == std::string_view::npos) return std::string(description);
    const std::string_view name = description.substr(open + 1, close - open - 1);
    if (name == moduleName) {
        return "The `" + std::string(moduleName) +
               "` module is not enabled. You must enable one of its APIs in the allowlist.";
    }
    if (moduleName == "Window") return "The window command `" + std::string(name) + "` is not in the allowlist.";
    return std::string(description);
}

void ModuleTable::enable(std::string_view module, ModuleDecoder decoder) {
    // Enabling the same module again replaces its decoder.
    enabled_.insert_or_assign(std::string(module), std::move(decoder));
}

std::expected<ModuleTask, std::string> ModuleTable::decode(const nlohmann::json& payload) const {
    const auto module = payload.find("module");
    if (module == payload.end()) return std::unexpected(decode_fault::missingField("module"));
    if (!module->is_string()) return std::unexpected(decode_fault::invalidType(*module, "variant identifier"));
    const std::string& name = module->get_ref<const std::string&>();
    bool known = false;
    // A name outside moduleNames is refused before "message" is looked up, even if a decoder was
    // enabled under that name.
    for (std::string_view candidate : moduleNames) known = known || candidate == name;
    if (!known) return std::unexpected(decode_fault::unknownVariant(name, moduleNames));

    const auto message = payload.find("message");
    if (message == payload.end()) return std::unexpected(decode_fault::missingField("message"));
    if (const auto decoder = enabled_.find(name); decoder != enabled_.end()) return decoder->second(*message);
    // A module that is not enabled knows no command at all.
    auto command = commandOf(*message, {});
    return std::unexpected(command.error());
}

}  // namespace glyphlens
