// Times the shell's own stages of one binary fetch, for bench/http-fetch/run: the exchange with
// the server and the writing of the reply's JSON text. Prints medians in milliseconds as JSON.
//   http_stages URL RUNS
#include "http/http_exchange.hpp"
#include "http/http_reply.hpp"
#include "http/http_transport.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes the list by value, so sorting leaves the caller's list alone, and returns the upper middle
// for an even count: sorted {1, 2, 3, 9} gives index 2, value 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Elapsed steady-clock time as fractional milliseconds, e.g. 1.25 for 1250 microseconds.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace glyphlens::http;
    if (argc != 3) {
        std::fprintf(stderr, "usage: http_stages URL RUNS\n");
        return 2;
    }
    const std::string url = argv[1];
    const int runs = std::stoi(argv[2]);
    if (!initHttpTransport()) return 1;
    // Method, scheme and host are fixed here rather than read from the URL, so the URL given
    // should point at a plain HTTP server on 127.0.0.1.
    const ExchangeRequest request{.method = "GET", .url = url, .scheme = "http", .host = "127.0.0.1",
                                  .headers = {}, .body = std::nullopt, .deadline = std::nullopt};

    std::vector<double> exchanges;
    std::vector<double> replies;
    std::size_t bytes = 0;
    std::size_t textLength = 0;
    // Starting at -3 makes RUNS 10 execute 13 rounds; the first three are timed too but dropped
    // below, so caches and connections are warm for the kept ones.
    for (int run = -3; run < runs; ++run) {  // three warm-up rounds
        const auto started = Clock::now();
        // A default-constructed stop_token never reports a stop request, so the exchange is never
        // cancelled from here.
        auto response = exchange(request, std::stop_token());
        const double exchanged = millisecondsSince(started);
        if (!response) {
            std::fprintf(stderr, "exchange failed: %s\n", response.error().text.c_str());
            return 1;
        }
        const auto writing = Clock::now();
        // Only the writing of the reply's JSON text is inside this timing, separate from the
        // network exchange.
        auto reply = writeHttpReply(url, response->status, response->headers, response->body, ReplyDataType::binary);
        const double written = millisecondsSince(writing);
        if (run < 0) continue;
        exchanges.push_back(exchanged);
        replies.push_back(written);
        // Overwritten on each kept round, so the sizes printed are those of the last round.
        bytes = response->body.size();
        textLength = reply->text.size();
    }
    std::printf("{\"exchangeMs\":%.3f,\"replyJsonMs\":%.3f,\"bodyBytes\":%zu,\"replyTextBytes\":%zu}\n",
                median(exchanges), median(replies), bytes, textLength);
    return 0;
}
