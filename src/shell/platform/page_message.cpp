/*
 * Hands a posted text to the receiver only when a receiver, a main-frame URI and a page-address
 * test all exist and the test accepts that URI.
 */
#include "platform/page_message.hpp"

#include "platform/callback_guard.hpp"

namespace glyphlens {

void deliverPageMessage(const WebViewSetup& setup, const char* mainFrameUri, std::string_view text) noexcept {
    callGuarded("a message from the page", [&] {
        if (!setup.onPageMessage || mainFrameUri == nullptr || !setup.isPageAddress) return;
        if (setup.isPageAddress(mainFrameUri)) setup.onPageMessage(text);
    });
}

}  // namespace glyphlens
