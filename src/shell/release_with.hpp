#pragma once

namespace glyphlens {

// A unique_ptr deleter that carries a C library's release function in its type:
// std::unique_ptr<CURL, ReleaseWith<curl_easy_cleanup>>.
template <auto Release>
struct ReleaseWith {
    template <typename T>
    void operator()(T* handle) const {
        Release(handle);
    }
};

}  // namespace glyphlens
