#pragma once

#include "bridge/module_call.hpp"
#include "scope/http_scope.hpp"

namespace glyphlens::http {

// The module "Http": createClient, httpRequest and dropClient, decoded on the main thread and run
// on a worker. `scope` is read, without a lock, for as long as the module is enabled.
[[nodiscard]] ModuleDecoder httpModule(const scope::HttpScope& scope);

}  // namespace glyphlens::http
