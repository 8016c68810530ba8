#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphlens::http {

// Reads a response head line by line as the peer sent it, with the rules the shell holds every
// server to: a status line with a three-digit code, at most 100 header lines, each with a colon; a
// line whose name is not a token is skipped; a value must hold only what a header value may hold.
// Interim 1xx heads are passed over, but together they may hold no more than 100 lines, so that a
// peer cannot hold the request with interim heads without end; lines after the final head (a
// chunked body's trailer) are ignored.
class ResponseHead {
public:
    static constexpr std::size_t maxHeaderLines = 100;

    enum class Step { reading, complete, failed };

    // One line with its line end, as curl hands it over. Gives `complete` once, at the blank line
    // that ends the final head, and `failed` from the first line that breaks the rules on.
    Step addLine(std::string_view line);

    [[nodiscard]] bool complete() const { return complete_; }
    [[nodiscard]] int status() const { return status_; }
    // Names in lower case, values as the raw bytes between the blanks around them, in order.
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> takeHeaders() { return std::move(headers_); }
    // The client error that failed the head.
    [[nodiscard]] const std::string& failure() const { return failure_; }

    // The first header value that is not UTF-8, described with its index in that value.
    [[nodiscard]] std::optional<std::string> headerValueFault() const;

private:
    Step fail(std::string failure);
    Step addStatusLine(std::string_view line);
    Step addHeaderLine(std::string_view line);

    bool awaitingStatus_ = true;
    bool complete_ = false;
    bool failed_ = false;
    int status_ = 0;
    std::size_t interimLines_ = 0;  // the lines of the interim heads passed over, status lines included
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string failure_;
};

}  // namespace glyphlens::http
