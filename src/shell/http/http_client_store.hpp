#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace glyphlens::http {

// What a client was made with. Kept as given; requests are sent with the shell's own settings.
struct HttpClientOptions {
    std::optional<std::uint64_t> maxRedirections;
    std::optional<std::chrono::nanoseconds> connectTimeout;
};

// The clients the page has made, by id, for the life of the process. The lock is held for one
// insert, one removal or one lookup, and never while anything else is done.
class HttpClientStore {
public:
    // The process's one store, made empty at its first use.
    [[nodiscard]] static HttpClientStore& instance();

    // An id that is already present has its entry replaced.
    void insert(std::uint32_t id, HttpClientOptions options);
    void remove(std::uint32_t id);
    [[nodiscard]] std::optional<HttpClientOptions> find(std::uint32_t id);

private:
    std::mutex mutex_;
    std::map<std::uint32_t, HttpClientOptions> clients_;
};

}  // namespace glyphlens::http
