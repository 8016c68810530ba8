#pragma once

#include "platform/host.hpp"

#include <string_view>

namespace glyphlens {

// What a host does with a text that the page posted, once its web view has handed it over: passes
// it to `onPageMessage` while the main frame (at `mainFrameUri`, null when it has none) shows the
// page itself. It is called from the web view's C callback, so nothing the receiver throws leaves it.
void deliverPageMessage(const WebViewSetup& setup, const char* mainFrameUri, std::string_view text) noexcept;

}  // namespace glyphlens
