/*
 * Runs our URL parser and Node's URL on the same 4000 generated links and requires them to agree,
 * apart from a few listed differences. askNode writes every link as a JSON line to a temporary
 * file, runs the Node oracle on it, and reads back one JSON answer per line, matched to the links
 * by index. The test compares each href, or a refusal, one link at a time. A mismatch that one of
 * knownDifferences explains is counted and printed rather than failed, and the number of links
 * both sides refuse must fall within a fixed range.
 */
#include "link_generator.hpp"
#include "url/url.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

namespace glyphlens::url {
namespace {

// JSON text of a link; the generator may cut a UTF-8 sequence, which both parsers, like the
// JSON writer, read as U+FFFD.
std::string quoted(const std::string& text) {
    // The replace handler turns bytes that are not UTF-8 into U+FFFD instead of throwing, and
    // ensure_ascii false keeps every other character as it is.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct PipeClose {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// Node's verdict on each text: its href, or nothing where it refuses.
std::vector<std::optional<std::string>> askNode(const std::vector<std::string>& links) {
    // The process id in the name keeps parallel runs of this test from sharing one input file.
    const auto inputFile = std::filesystem::temp_directory_path() / ("glyphlens-links-" + std::to_string(getpid()));
    {
        // The stream closes at the end of this block, so every line is written out before Node
        // reads the file.
        std::ofstream out(inputFile);
        for (const auto& link : links) out << quoted(link) << "\n";
    }
    const std::string command = std::string(GLYPHLENS_NODE) + " " + GLYPHLENS_URL_ORACLE + " < " + inputFile.string();
    std::unique_ptr<std::FILE, PipeClose> pipe(popen(command.c_str(), "r"));
    std::vector<std::optional<std::string>> verdicts;
    std::string line;
    // Bytes build up until each newline, so a last answer with no newline is lost; a pipe that
    // never opened yields no verdicts, and the size assertion in the test reports that.
    for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        const auto answer = nlohmann::json::parse(line);
        // A null href is Node's refusal.
        verdicts.push_back(answer["href"].is_null() ? std::nullopt : std::optional(answer["href"].get<std::string>()));
        line.clear();
    }
    std::filesystem::remove(inputFile);
    return verdicts;
}

// Where Node 20's URL (ada 2) and the URL Standard as the web-platform-tests hold it part, our
// parser follows the tests. Each listed difference names its reason; the test counts them.
struct KnownDifference {
    std::string_view reason;
    bool (*applies)(const Url& ours, const std::string& node);
};

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search goes on after the text just put in, so a `to` that contains `from` is not
    // replaced again; replaceAll("a%5Eb%5E", "%5E", "^") gives "a^b^".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

const KnownDifference knownDifferences[] = {
    {"the standard now percent-encodes \"^\" in paths; Node 20 leaves it",
     [](const Url& ours, const std::string& node) {
         return ours.pathname().find("%5E") != std::string::npos && replaceAll(ours.href(), "%5E", "^") == node;
     }},
    {"dot segments that empty a non-special URL's path leave \"/\" in the standard; Node 20 leaves no path",
     [](const Url& ours, const std::string& node) {
         if (ours.isSpecial() || ours.pathname() != "/") return false;
         std::string withoutPath = ours.protocol();
         if (ours.host()) {
             withoutPath += "//";
             if (!ours.username().empty() || !ours.password().empty()) {
                 withoutPath += ours.username() + (ours.password().empty() ? "" : ":" + ours.password()) + "@";
             }
             withoutPath += ours.hostAndPort();
         }
         if (ours.query()) withoutPath += "?" + *ours.query();
         if (ours.fragment()) withoutPath += "#" + *ours.fragment();
         return withoutPath == node;
     }},
};

TEST(UrlDifferential, AgreesWithNodeOnGeneratedLinks) {
    // The fixed seed gives the same links on every run, so a failure can be reproduced.
    const auto links = testing_support::generateLinks(4000, 20240611);
    const auto verdicts = askNode(links);
    ASSERT_EQ(verdicts.size(), links.size()) << "the Node oracle did not answer every link";
    std::size_t refusedByBoth = 0;
    std::map<std::string_view, std::size_t> listedCounts;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto ours = parseUrl(links[i]);
        // A refusal becomes nullopt, so it compares equal to Node's refusal.
        const std::optional<std::string> ourHref = ours ? std::optional(ours->href()) : std::nullopt;
        if (ourHref == verdicts[i]) {
            refusedByBoth += !ourHref;
            continue;
        }
        const auto listed =
            std::find_if(std::begin(knownDifferences), std::end(knownDifferences),
                         [&](const auto& known) { return ours && verdicts[i] && known.applies(*ours, *verdicts[i]); });
        if (listed != std::end(knownDifferences)) {
            ++listedCounts[listed->reason];
            continue;
        }
        ADD_FAILURE() << "input " << quoted(links[i]) << ": ours "
                      << ourHref.value_or("(refused: " + std::string(describe(ours.error())) + ")") << ", Node's "
                      << verdicts[i].value_or("(refused)");
    }
    for (const auto& [reason, count] : listedCounts)
        std::cout << "listed difference (" << count << "): " << reason << "\n";
    // The set must exercise both answers.
    EXPECT_GT(refusedByBoth, 100U);
    // With 4000 links, the links both sides refuse must number more than 100 and fewer than 3000.
    EXPECT_LT(refusedByBoth, links.size() - 1000);
}

}  // namespace
}  // namespace glyphlens::url
