#pragma once

#include <curl/curl.h>

#include <memory>

namespace glyphlens::http {

template <auto Release>
struct CurlRelease {
    template <typename T>
    void operator()(T* handle) const {
        Release(handle);
    }
};

using CurlEasy = std::unique_ptr<CURL, CurlRelease<curl_easy_cleanup>>;
using CurlMulti = std::unique_ptr<CURLM, CurlRelease<curl_multi_cleanup>>;
using CurlHeaderList = std::unique_ptr<curl_slist, CurlRelease<curl_slist_free_all>>;

}  // namespace glyphlens::http
