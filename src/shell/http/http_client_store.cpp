#include "http/http_client_store.hpp"

namespace glyphlens::http {

HttpClientStore& HttpClientStore::instance() {
    // The workers are joined before the process ends, so none can use it while it is destroyed.
    static HttpClientStore store;
    return store;
}

void HttpClientStore::insert(std::uint32_t id, HttpClientOptions options) {
    const std::lock_guard lock(mutex_);
    clients_.insert_or_assign(id, options);
}

void HttpClientStore::remove(std::uint32_t id) {
    const std::lock_guard lock(mutex_);
    clients_.erase(id);
}

std::optional<HttpClientOptions> HttpClientStore::find(std::uint32_t id) {
    const std::lock_guard lock(mutex_);
    const auto found = clients_.find(id);
    if (found == clients_.end()) return std::nullopt;
    return found->second;
}

}  // namespace glyphlens::http
