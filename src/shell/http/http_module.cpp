/*
 * Wires the Http module's JSON commands to their handlers. httpModule returns a decoder that turns
 * a message into one of three commands and wraps it in a task. When that task runs with a stop
 * token, it dispatches on the command's type to client creation, client removal or
 * sendHttpRequest. Clients live in HttpClientStore under a random id, which is the creation reply.
 */
#include "http/http_module.hpp"

#include "http/chacha_rng.hpp"
#include "http/http_commands.hpp"
#include "http/http_transport.hpp"
#include "http/send_http_request.hpp"

namespace glyphlens::http {
namespace {

ModuleOutcome createHttpClient(const CreateClientCommand& command) {
    // The transport is set up with the page's first client, on this worker, rather than by the
    // first request. Whether it could be is told by every request, not here.
    (void)initHttpTransport();
    auto id = threadRandomU32();
    // When no id can be drawn, the error's message becomes the task's failure and nothing is
    // stored.
    if (!id) return std::unexpected(id.error().message);
    HttpClientStore::instance().insert(*id, command.options);
    return JsonText{std::to_string(*id)};
}

ModuleOutcome dropHttpClient(const DropClientCommand& command) {
    // The reply is null in every case, a known id or not, since nothing of the removal's outcome
    // is used.
    HttpClientStore::instance().remove(command.client);
    return JsonText{"null"};
}

}  // namespace

ModuleDecoder httpModule(const scope::HttpScope& scope) {
    // The decoder and every task it makes hold `scope` by reference, so it must outlive them all.
    return [&scope](const nlohmann::json& message) -> std::expected<ModuleTask, std::string> {
        auto command = decodeHttpCommand(message);
        if (!command) return std::unexpected(command.error());
        // The decoded command is moved into the task, so the message need not outlive decoding.
        // The stop token reaches only sendHttpRequest.
        return ModuleTask([&scope, command = std::move(*command)](std::stop_token stop) -> ModuleOutcome {
            return std::visit(
                [&](const auto& decoded) -> ModuleOutcome {
                    using Command = std::decay_t<decltype(decoded)>;
                    if constexpr (std::is_same_v<Command, CreateClientCommand>) return createHttpClient(decoded);
                    if constexpr (std::is_same_v<Command, DropClientCommand>) return dropHttpClient(decoded);
                    if constexpr (std::is_same_v<Command, HttpRequestCommand>) {
                        return sendHttpRequest(decoded, scope, stop);
                    }
                },
                command);
        });
    };
}

}  // namespace glyphlens::http
