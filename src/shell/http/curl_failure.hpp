#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace glyphlens::http {

// What is known of a transfer that curl ended with an error.
struct CurlFailure {
    CURLcode code;
    std::string_view errorText;  // curl's error buffer; empty when curl wrote none
    long systemError;            // the errno of the last failed socket call, 0 when none
    bool connecting;  // the connection was still being made, under the connect time-out rather than a deadline
    bool readingHead;  // the response had begun to arrive, its head not yet whole
};

// The client error for a failed transfer, in the form the page receives after "Network Error: ",
// such as "Io Error: Connection refused" or "InvalidResponse: invalid chunk size".
[[nodiscard]] std::string clientError(const CurlFailure& failure);

}  // namespace glyphlens::http
