/*
 * Starts libcurl's global state once per process. Names the default user-agent from the running
 * library's version, or from the compiled-in LIBCURL_VERSION when the runtime reports none.
 */
#include "http/http_transport.hpp"

#include <curl/curl.h>

namespace glyphlens::http {

std::expected<void, Error> initHttpTransport() {
    // Once, whichever thread asks first; every later call gets the same outcome.
    static const std::expected<void, Error> outcome = []() -> std::expected<void, Error> {
        if (const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
            // The failure is kept in the static, so a failed start is never retried.
            return std::unexpected(makeError(std::string("libcurl cannot start: ") + curl_easy_strerror(code)));
        }
        return {};
    }();
    return outcome;
}

const std::string& defaultUserAgent() {
    static const std::string userAgent = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        return "libcurl/" + std::string(info && info->version ? info->version : LIBCURL_VERSION);
    }();
    return userAgent;
}

}  // namespace glyphlens::http
