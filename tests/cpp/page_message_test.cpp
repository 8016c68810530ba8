/*
 * Tests deliverPageMessage, the step between the web view's message callback and the shell's
 * receiver. A message should reach WebViewSetup::onPageMessage only when isPageAddress accepts the
 * sender's URI. Whatever the receiver throws should be caught and reported on standard error as
 * one line naming the exception. Each case builds a fresh setup, captures standard error around a
 * single delivery, and compares both what was received and what was written.
 */
#include "platform/page_message.hpp"

#include <gtest/gtest.h>

#include <new>
#include <system_error>

namespace glyphlens {
namespace {

// The web view's message handler is a C callback: whatever the receiver throws ends in it, and
// standard error names what was dropped; messages from anywhere but the page never arrive.
TEST(DeliverPageMessage, DeliversOnlyFromThePageAndLetsNoExceptionOut) {
    const struct {
        std::string_view name;
        // A null URI stands for a main frame without an address and must be refused.
        const char* uri;
        std::function<void()> receiver;
        bool delivered;
        std::string standardError;
    } cases[] = {
        {"from the page", "glyphlens://localhost/", [] {}, true, ""},
        {"from elsewhere", "https://example.com/", [] {}, false, ""},
        {"from a main frame without an address", nullptr, [] {}, false, ""},
        {"the receiver runs out of memory", "glyphlens://localhost/", [] { throw std::bad_alloc(); }, true,
         "glyphlens: a message from the page dropped: std::bad_alloc\n"},
        {"the receiver cannot start a thread", "glyphlens://localhost/",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread"); },
         true, "glyphlens: a message from the page dropped: thread: Resource temporarily unavailable\n"},
        {"the receiver throws what is no exception class", "glyphlens://localhost/", [] { throw 7; }, true,
         "glyphlens: a message from the page dropped: an exception of unknown type\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> received;
        WebViewSetup setup;
        setup.isPageAddress = [](std::string_view uri) { return uri.starts_with("glyphlens://localhost/"); };
        // The message is recorded before the case's receiver runs, so a receiver that throws still
        // shows the message as delivered.
        setup.onPageMessage = [&](std::string_view message) {
            received.emplace_back(message);
            c.receiver();
        };
        ::testing::internal::CaptureStderr();
        deliverPageMessage(setup, c.uri, "{\"cmd\":\"x\"}");
        // For a standard exception the expected line carries what(). For system_error that is the
        // given prefix, a colon and the error code's message. Any other thrown value gets a fixed
        // phrase.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.standardError);
        EXPECT_EQ(received, c.delivered ? std::vector<std::string>{"{\"cmd\":\"x\"}"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace glyphlens
