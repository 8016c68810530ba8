/*
 * Builds pseudo-random link texts for fuzzing URL code by joining one random pick from each of
 * eight part lists in fixed order, then sometimes inserting one noise piece or wrapping the whole
 * text in spaces. One `std::mt19937` seeded by the caller drives every choice, so the output
 * depends only on the seed and the count. The lists are static and shared across calls; each must
 * stay non-empty for `pick` to work.
 */
#pragma once

#include <random>
#include <string>
#include <vector>

namespace glyphlens::testing_support {

// Link-like texts built from the parts that trouble URL parsers: odd schemes and separators,
// userinfo, every host form, ports at the edges, dot segments, backslashes, percent signs,
// tabs and spaces. The same seed gives the same texts.
inline std::vector<std::string> generateLinks(std::size_t count, std::uint32_t seed) {
    // Includes an empty scheme and one that starts with a digit, so both invalid and special
    // schemes turn up.
    static const std::vector<std::string> schemes = {"http", "https", "HTTP",  "HtTpS",  "ftp", "file",
                                                     "ws",   "wss",   "data",  "mailto", "sc",  "web+demo",
                                                     "blob", "",      "1http", "h%74tp"};
    static const std::vector<std::string> separators = {"://", ":/", ":", ":\\\\", ":///", ":\\/", "://\\"};
    // The empty string appears three times out of eleven entries, so about 3 in 11 links have no
    // userinfo; the other lists use repeated "" in the same way to make the plain form more
    // common.
    static const std::vector<std::string> userinfos = {"",  "",   "",     "user@",      "user:pass@",        "u%20r:p@",
                                                       "@", ":@", "a@b@", "us er:p w@", "\xC3\xBC:\xC3\xA9@"};
    // Two adjacent literals join into one entry. They are split because a `\x` escape takes every
    // following hex digit, and "c" is one.
    static const std::vector<std::string> hosts = {"example.com",
                                                   "EXAMPLE.com",
                                                   "ex%41mple.com",
                                                   "127.0.0.1",
                                                   "0x7f.1",
                                                   "0177.0.0.1",
                                                   "4294967295",
                                                   "4294967296",
                                                   "1.2.3.4.5",
                                                   "1.2.3.",
                                                   "[::1]",
                                                   "[1:2:3:4:5:6:7:8]",
                                                   "[::ffff:192.168.0.1]",
                                                   "[1::2::3]",
                                                   "[::",
                                                   "[0:0:1:0:0:0:0:1]",
                                                   "xn--nxasmq6b.com",
                                                   "fa\xC3\x9F.de",
                                                   "m\xC3\xBCnchen.de",
                                                   "\xE2\x98\x95.us",
                                                   "a..b",
                                                   "",
                                                   "%zz",
                                                   "a%2eb",
                                                   "a b",
                                                   "exa\tmple.com",
                                                   "\xEF\xBC\x8E"
                                                   "com",
                                                   "localhost",
                                                   "a.0x",
                                                   "09.1",
                                                   "0x.0x.0",
                                                   "xn--",
                                                   "a_b",
                                                   "a*b",
                                                   "%F0%9F%92%A9.com",
                                                   "\xE2\x80\x8D.com",
                                                   "ab--cd.com"};
    // Three "" entries out of 13 weight toward no port; the rest sit at the edges of the valid
    // range or are malformed.
    static const std::vector<std::string> ports = {"",       "",   "",  ":80", ":443",   ":8080", ":65535",
                                                   ":65536", ":0", ":", ":8a", ":00080", ":21"};
    static const std::vector<std::string> paths = {
        "",      "/",     "/a/b", "/a/../b", "/./a",       "/%2e%2E/x", "\\a\\b",          "/a b", "/\xC3\xBC", "//",
        "/C:/x", "/C|/x", "/%",   "/{}`^",   "/a/./../..", "/..",       "/icons/font.woff"};
    static const std::vector<std::string> queries = {"", "", "?", "?a=b", "?a b'", "?%", "?\xC3\xBC", "?#"};
    static const std::vector<std::string> fragments = {"", "", "#", "#f", "#a b", "#`", "#\xC3\xBC"};
    static const std::vector<std::string> noise = {" ", "\t", "\n", "%", ".",  "\\",  "#",    "?",   "@",
                                                   ":", "[",  "]",  "/", "%2", "%41", "\x7F", "\x01"};

    // The engine's output is fixed by the standard, but `uniform_int_distribution` is not, so the
    // same seed gives the same links only with the same standard library.
    std::mt19937 random(seed);
    // Inclusive bounds: 0 to size - 1 covers every index, which is why an empty list cannot be
    // passed.
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    std::vector<std::string> links;
    links.reserve(count);
    while (links.size() < count) {
        // The parts are always joined in this order, so any disorder in a link comes from the
        // noise below.
        std::string link = pick(schemes) + pick(separators) + pick(userinfos) + pick(hosts) + pick(ports) +
                           pick(paths) + pick(queries) + pick(fragments);
        // About one link in four gets one noise piece.
        if (random() % 4 == 0) {
            // Inclusive upper bound, so the noise can land before the first character or after the
            // last.
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, link.size())(random);
            link.insert(at, pick(noise));
        }
        // About one link in ten gets a space at each end, to exercise trimming of surrounding
        // blanks.
        if (random() % 10 == 0) link = " " + link + " ";
        links.push_back(std::move(link));
    }
    return links;
}

}  // namespace glyphlens::testing_support
