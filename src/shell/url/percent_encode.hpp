#pragma once

#include <string>
#include <string_view>

namespace glyphlens::url {

// The URL Standard's percent-encode sets; every byte of a non-ASCII code point is in all of them.
enum class PercentEncodeSet {
    c0Control,
    fragment,
    query,
    specialQuery,
    path,
    userinfo,
};

[[nodiscard]] bool inPercentEncodeSet(unsigned char byte, PercentEncodeSet set);

// Appends `bytes` to `out`, each byte of `set` written as "%" and two upper-case hex digits.
void appendPercentEncoded(std::string& out, std::string_view bytes, PercentEncodeSet set);

}  // namespace glyphlens::url
