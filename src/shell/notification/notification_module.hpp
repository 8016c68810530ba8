#pragma once

#include "bridge/module_call.hpp"

namespace glyphlens {

// The module "Notification": the shell shows no desktop notifications, so its one command,
// "isPermissionGranted", which the injected core script asks on every page load, answers false.
[[nodiscard]] ModuleDecoder notificationModule();

}  // namespace glyphlens
