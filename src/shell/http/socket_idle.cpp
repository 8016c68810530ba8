/*
 * Reads each socket's TCP_INFO on Linux and answers the smallest idle time among them; on other
 * systems it answers nothing.
 */
#include "http/socket_idle.hpp"

#if defined(__linux__)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include <algorithm>

namespace glyphlens::http {

std::optional<std::chrono::milliseconds> socketIdleTime(std::span<const int> sockets) {
    std::optional<std::chrono::milliseconds> idle;
#if defined(__linux__)
    for (const int socket : sockets) {
        tcp_info info{};
        socklen_t length = sizeof info;
        // A socket whose query fails is skipped; if every query fails, the result stays absent.
        if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) continue;
        // Until data first arrives, the kernel counts from the moment the connection was made.
        const std::chrono::milliseconds socketIdle(std::min(info.tcpi_last_data_recv, info.tcpi_last_data_sent));
        // The smallest across sockets is the busiest socket's idle time.
        idle = idle ? std::min(*idle, socketIdle) : socketIdle;
    }
#else
    static_cast<void>(sockets);
#endif
    return idle;
}

}  // namespace glyphlens::http
