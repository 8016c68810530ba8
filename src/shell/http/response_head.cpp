/*
 * Parses a response head fed one line at a time through addLine, which sends each line to the
 * status-line parser while awaitingStatus_ is set and to the header-line parser otherwise, and
 * ends a head at its blank line. State carries across calls: the blank line after an interim head
 * clears the headers and re-arms the status parse. Once failed, every later line is refused; once
 * complete, every later line is ignored.
 */
#include "http/response_head.hpp"

#include "http/http_method.hpp"
#include "text/ascii_case.hpp"
#include "text/utf8.hpp"

namespace glyphlens::http {
namespace {

// Strips a trailing LF, then a CR, so "X: 1\r\n" and "X: 1\n" both become "X: 1".
std::string_view withoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Only spaces are blanks around a name or value; a tab stays part of the value.
std::string_view trimmedSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // first found a non-space, so find_last_not_of cannot be npos here.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// addLine returns early once failed_ is set, so failure_ keeps the text of the first broken rule.
ResponseHead::Step ResponseHead::fail(std::string failure) {
    failed_ = true;
    failure_ = std::move(failure);
    return Step::failed;
}

ResponseHead::Step ResponseHead::addLine(std::string_view line) {
    if (failed_) return Step::failed;
    if (complete_) return Step::reading;
    line = withoutLineEnd(line);
    if (awaitingStatus_) return addStatusLine(line);
    if (line.empty()) {
        // An interim response (100 Continue, 103 Early Hints) is followed by the real one.
        if (status_ < 200) {
            // Counts each interim head's headers plus its status line; two 100 Continue heads with
            // 3 headers each add 4 + 4 = 8.
            interimLines_ += headers_.size() + 1;
            if (interimLines_ > maxHeaderLines) return fail("InvalidResponse: invalid header");
            awaitingStatus_ = true;
            // Only the final head's headers are kept.
            headers_.clear();
            return Step::reading;
        }
        complete_ = true;
        return Step::complete;
    }
    return addHeaderLine(line);
}

ResponseHead::Step ResponseHead::addStatusLine(std::string_view line) {
    // The version, then the code; the reason phrase may be missing. Runs of spaces count as one.
    std::vector<std::string_view> parts;
    // Splits off at most two words; whatever follows the code, the reason phrase included, is
    // never looked at.
    while (parts.size() < 2) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const auto end = line.find(' ');
        parts.push_back(line.substr(0, end));
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    if (parts.size() < 2) return fail("InvalidResponse: invalid status line");
    const std::string_view code = parts[1];
    // The code must be three digits with a non-zero first digit, so it lies between 100 and 999.
    if (code.size() != 3 || code[0] < '1' || code[0] > '9' || code[1] < '0' || code[1] > '9' || code[2] < '0' ||
        code[2] > '9') {
        return fail("InvalidResponse: invalid status code");
    }
    status_ = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    awaitingStatus_ = false;
    return Step::reading;
}

ResponseHead::Step ResponseHead::addHeaderLine(std::string_view line) {
    // Fails on the 101st header line of one head; interim heads are counted separately, through
    // interimLines_.
    if (headers_.size() == maxHeaderLines) return fail("InvalidResponse: invalid header");
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return fail("InvalidResponse: invalid header");
    const std::string_view name = trimmedSpaces(line.substr(0, colon));
    const std::string_view value = trimmedSpaces(line.substr(colon + 1));
    // A line whose name is not a token is skipped before its value is checked, so a bad value
    // under such a name does not fail the head.
    if (!isToken(name)) return Step::reading;
    if (!isHeaderValue(value)) return fail("Http Error: failed to parse header value");
    headers_.emplace_back(lowerAscii(name), std::string(value));
    return Step::reading;
}

std::optional<std::string> ResponseHead::headerValueFault() const {
    for (const auto& [name, value] : headers_) {
        // Reports only the first value found not to be UTF-8; names are not checked.
        if (const auto fault = firstUtf8Fault(value)) return describeUtf8Fault(*fault);
    }
    return std::nullopt;
}

}  // namespace glyphlens::http
