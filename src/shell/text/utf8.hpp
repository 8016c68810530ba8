#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glyphlens {

// Decodes bytes as UTF-8 and encodes them again, each maximal invalid subsequence becoming
// U+FFFD, as the WHATWG encoding standard's decoder does.
[[nodiscard]] std::string toValidUtf8(std::string_view bytes);

// Where bytes stop being UTF-8: the index of the first byte that is not part of a well-formed
// sequence, and the length of the maximal invalid subpart there, or no length when the bytes end
// inside a sequence that could still have been completed.
struct Utf8Fault {
    std::size_t index;
    std::optional<std::size_t> invalidLength;
};
[[nodiscard]] std::optional<Utf8Fault> firstUtf8Fault(std::string_view bytes);

// "invalid utf-8 sequence of N bytes from index I", or "incomplete utf-8 byte sequence from index
// I" for a sequence cut short by the end.
[[nodiscard]] std::string describeUtf8Fault(const Utf8Fault& fault);

}  // namespace glyphlens
