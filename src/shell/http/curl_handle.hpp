#pragma once

#include "release_with.hpp"

#include <curl/curl.h>

#include <memory>

namespace glyphlens::http {

using CurlEasy = std::unique_ptr<CURL, ReleaseWith<curl_easy_cleanup>>;
using CurlMulti = std::unique_ptr<CURLM, ReleaseWith<curl_multi_cleanup>>;
using CurlHeaderList = std::unique_ptr<curl_slist, ReleaseWith<curl_slist_free_all>>;

}  // namespace glyphlens::http
