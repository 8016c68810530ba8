// URL parsing, ours against Node's URL (ada), on the same texts in one run: the inputs of the
// web-platform-tests' URL data (with their bases) and the differential test's generated links.
// Each side warms up, then the median of timed passes over all texts is compared. Asserts nothing.
#include "link_generator.hpp"
#include "testdata_json.hpp"
#include "url/url.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

using glyphlens::url::parseUrl;

// One text to parse, with the base it is resolved against when the test data names one.
struct Case {
    std::string input;
    std::optional<std::string> base;
};

// Closes a stream opened by popen; pclose waits for the command to end, and its exit status is
// dropped.
struct PipeClose {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// Counts the cases that parse. A case with a base counts only when the base parses and the input
// parses against it, and the base is parsed again on every pass, so its cost is part of each
// timing.
std::size_t parseAll(const std::vector<Case>& cases) {
    std::size_t accepted = 0;
    for (const auto& [input, base] : cases) {
        if (base) {
            const auto parsedBase = parseUrl(*base);
            if (parsedBase && parseUrl(input, *parsedBase)) ++accepted;
        } else if (parseUrl(input)) {
            ++accepted;
        }
    }
    return accepted;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: url_parse_bench NODE BENCH_MJS\n";
        return 2;
    }
    constexpr int warmup = 20;
    constexpr int rounds = 60;

    std::vector<Case> cases;
    for (const auto& entry : glyphlens::testing_support::readWebPlatformTestJson(
             glyphlens::testing_support::testdataFolder() / "urltestdata.json")) {
        if (!entry.is_object()) continue;
        cases.push_back(
            {entry["input"], entry["base"].is_null() ? std::nullopt : std::optional(entry["base"].get<std::string>())});
    }
    const std::size_t webPlatformCount = cases.size();
    // A fixed count and seed, so each run gets the same links, all parsed without a base.
    for (auto& link : glyphlens::testing_support::generateLinks(4000, 20240611)) cases.push_back({std::move(link), {}});

    // The process id keeps two runs at once from writing the same file.
    const std::string file = "/tmp/glyphlens-url-bench-" + std::to_string(getpid()) + ".json";
    {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [input, base] : cases) {
            list.push_back({{"input", input}, {"base", base ? nlohmann::json(*base) : nlohmann::json()}});
        }
        // The replace handler writes invalid UTF-8 as U+FFFD instead of throwing, so the Node side
        // may receive different text for such inputs than the parser here.
        std::ofstream(file) << list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    std::size_t accepted = 0;
    // The same number of warm-up passes and timed rounds is handed to the Node script below, so
    // both sides do equal work.
    for (int i = 0; i < warmup; ++i) accepted = parseAll(cases);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        accepted = parseAll(cases);
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Upper middle of the sorted times: with 60 rounds, index 30.
    const double ours = times[times.size() / 2];

    // The script is run as NODE BENCH_MJS FILE 20 60 and is expected to print one JSON object with
    // medianNs and accepted.
    const std::string command =
        std::string(argv[1]) + " " + argv[2] + " " + file + " " + std::to_string(warmup) + " " + std::to_string(rounds);
    std::string output;
    {
        std::unique_ptr<std::FILE, PipeClose> pipe(popen(command.c_str(), "r"));
        // Reads the script's whole output to EOF; if popen failed, the output stays empty.
        for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;) output.push_back(static_cast<char>(c));
    }
    // The pipe is closed at the end of the block above, so the script has finished with the file
    // before it is removed.
    std::remove(file.c_str());
    const auto node = nlohmann::json::parse(output);
    const double nodeNs = node["medianNs"];

    std::printf("%zu texts (%zu web-platform-tests inputs, %zu generated links), one pass each:\n", cases.size(),
                webPlatformCount, cases.size() - webPlatformCount);
    std::printf("  ours       %9.1f us  (%zu accepted)\n", ours / 1000, accepted);
    std::printf("  Node's URL %9.1f us  (%d accepted)\n", nodeNs / 1000, node["accepted"].get<int>());
    // Both medians are in nanoseconds, so the ratio needs no conversion.
    std::printf("ratio ours / Node: %.2f (below 1 is faster)\n", ours / nodeNs);
    return 0;
}
