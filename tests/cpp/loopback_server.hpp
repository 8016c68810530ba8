#pragma once

// Servers on 127.0.0.1 for the HTTP tests: a listener that hands each connection to a function on
// a thread of its own, and a scripted HTTP server on it that records every raw request and
// answers it with the bytes a test gives, at once, slowly, or never.

#include "text/ascii_case.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace glyphlens::testing {

// Waits for `duration`, or less when `stop` is raised.
inline void pauseUnlessStopped(std::stop_token stop, std::chrono::milliseconds duration) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, stop, duration, [] { return false; });
}

inline bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Reads one request: its head up to the blank line and as many body bytes as its Content-Length
// names. Gives what arrived when the peer stops sending first.
inline std::string readRequest(int fd) {
    std::string request;
    std::size_t wanted = std::string::npos;
    char buffer[16 * 1024];
    while (wanted == std::string::npos || request.size() < wanted) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
        if (wanted != std::string::npos) continue;
        const auto headEnd = request.find("\r\n\r\n");
        if (headEnd == std::string::npos) continue;
        wanted = headEnd + 4;
        const std::string lowerHead = lowerAscii(std::string_view(request).substr(0, headEnd));
        if (const auto at = lowerHead.find("\r\ncontent-length:"); at != std::string::npos) {
            wanted += std::stoul(lowerHead.substr(at + 17));
        }
    }
    return request;
}

// A raw response with the given status line text ("200 OK"), header lines and a body, its
// Content-Length added.
inline std::string rawResponse(std::string_view status, const std::vector<std::string>& headerLines,
                               std::string_view body) {
    std::string response = "HTTP/1.1 " + std::string(status) + "\r\n";
    for (const auto& line : headerLines) response += line + "\r\n";
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    response += body;
    return response;
}

// Accepts connections on 127.0.0.1 at a port of the system's choice and runs `serve` for each on
// a thread of its own. Destruction stops every connection: blocked reads and writes end at once.
class LoopbackListener {
public:
    using Serve = std::function<void(int connection, std::stop_token stop)>;

    explicit LoopbackListener(Serve serve) : serve_(std::move(serve)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) throw std::runtime_error("socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener_);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::jthread([this](std::stop_token stop) { acceptLoop(stop); });
    }

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    ~LoopbackListener() {
        acceptor_.request_stop();
        ::shutdown(listener_, SHUT_RDWR);  // ends a blocked accept
        acceptor_.join();
        std::vector<std::jthread> connections;
        {
            const std::lock_guard lock(mutex_);
            for (const int fd : open_) ::shutdown(fd, SHUT_RDWR);
            connections = std::move(connections_);
        }
        for (auto& connection : connections) connection.request_stop();
        connections.clear();  // joins
        ::close(listener_);
    }

    [[nodiscard]] std::uint16_t port() const { return port_; }
    [[nodiscard]] std::string origin(std::string_view scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }
    [[nodiscard]] std::size_t connectionCount() const {
        const std::lock_guard lock(mutex_);
        return accepted_;
    }

private:
    void acceptLoop(std::stop_token stop) {
        while (!stop.stop_requested()) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            const std::lock_guard lock(mutex_);
            ++accepted_;
            open_.insert(fd);
            connections_.emplace_back([this, fd](std::stop_token connectionStop) {
                serve_(fd, connectionStop);
                const std::lock_guard closing(mutex_);
                open_.erase(fd);
                ::close(fd);
            });
        }
    }

    Serve serve_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::set<int> open_;
    std::size_t accepted_ = 0;
    std::vector<std::jthread> connections_;
    std::jthread acceptor_;
};

// How a scripted server answers one request.
struct Answer {
    std::string bytes{};                      // written as they are
    std::chrono::milliseconds delay{0};       // before the first byte
    std::size_t pieceSize = 0;                // when not 0, the bytes go out in pieces of this size...
    std::chrono::milliseconds pieceDelay{0};  // ...with this pause before each piece after the first...
    std::size_t firstPieceSize = 0;           // ...which, when not 0, has a size of its own
    bool holdOpen = false;                    // after writing, wait for the peer to close (or the test to end)
};

// An HTTP server on 127.0.0.1 that reads each request on its connection, records it raw, and
// answers with what the script gives for it; then it closes the connection.
class LoopbackServer {
public:
    using Script = std::function<Answer(const std::string& request)>;

    explicit LoopbackServer(Script script)
        : script_(std::move(script)), listener_([this](int fd, std::stop_token stop) { serve(fd, stop); }) {}
    explicit LoopbackServer(Answer answer)
        : LoopbackServer([answer = std::move(answer)](const std::string&) { return answer; }) {}

    [[nodiscard]] std::uint16_t port() const { return listener_.port(); }
    [[nodiscard]] std::string origin() const { return listener_.origin(); }
    [[nodiscard]] std::string url(std::string_view path) const { return origin() + std::string(path); }
    [[nodiscard]] std::size_t connectionCount() const { return listener_.connectionCount(); }

    // The raw requests received so far, in the order they arrived.
    [[nodiscard]] std::vector<std::string> requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve(int fd, std::stop_token stop) {
        std::string request = readRequest(fd);
        if (stop.stop_requested()) return;
        Answer answer = script_(request);
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
        }
        pauseUnlessStopped(stop, answer.delay);
        std::string_view rest = answer.bytes;
        const std::size_t piece = answer.pieceSize == 0 ? rest.size() : answer.pieceSize;
        for (bool first = true; !rest.empty() && !stop.stop_requested(); first = false) {
            if (!first) pauseUnlessStopped(stop, answer.pieceDelay);
            const auto now = rest.substr(0, first && answer.firstPieceSize != 0 ? answer.firstPieceSize : piece);
            if (!writeAll(fd, now)) return;
            rest.remove_prefix(now.size());
        }
        if (answer.holdOpen) {
            char sink[4096];
            while (!stop.stop_requested() && ::recv(fd, sink, sizeof sink, 0) > 0) {
            }
        }
    }

    Script script_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    LoopbackListener listener_;  // last: its threads stop before the members they use go
};

}  // namespace glyphlens::testing
