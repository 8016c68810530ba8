// Parse, serialise, reparse: the text of a parsed URL parses to a URL with that same text, with
// and without a base. No input may crash, hang or trip a sanitizer.
#include "url/url.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void requireStable(const glyphlens::url::Url& url) {
    const auto reparsed = glyphlens::url::parseUrl(url.href());
    if (!reparsed || reparsed->href() != url.href()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto url = glyphlens::url::parseUrl(input)) requireStable(*url);

    static const auto base = glyphlens::url::parseUrl("https://user@example.com:8080/a/b/c?q#f");
    if (const auto url = glyphlens::url::parseUrl(input, *base)) requireStable(*url);
    return 0;
}
