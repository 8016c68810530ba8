#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace glyphlens::testing_support {

// The web-platform-tests data folder (tests/data/web-platform unless the build names another).
inline std::filesystem::path testdataFolder() {
    return GLYPHLENS_TESTDATA_DIR;
}

// Reads a JSON file of the web-platform-tests. Their inputs hold lone UTF-16 surrogates, which
// a URL parser sees as U+FFFD (it takes scalar values); the JSON reader refuses them, so they
// become U+FFFD before reading.
inline nlohmann::json readWebPlatformTestJson(const std::filesystem::path& file) {
    std::ifstream stream(file);
    if (!stream) throw std::runtime_error("cannot read the web-platform-tests data file " + file.string());
    std::stringstream text;
    text << stream.rdbuf();
    const std::string json = text.str();
    const auto surrogateAt = [&](std::size_t at, unsigned low, unsigned high) {
        if (at + 6 > json.size() || json.compare(at, 2, "\\u") != 0) return false;
        const unsigned value = static_cast<unsigned>(std::stoul(json.substr(at + 2, 4), nullptr, 16));
        return value >= low && value <= high;
    };
    std::string fixed;
    fixed.reserve(json.size());
    for (std::size_t at = 0; at < json.size();) {
        if (json[at] != '\\') {
            fixed.push_back(json[at++]);
        } else if (surrogateAt(at, 0xD800, 0xDBFF) && surrogateAt(at + 6, 0xDC00, 0xDFFF)) {
            fixed.append(json, at, 12);
            at += 12;
        } else if (surrogateAt(at, 0xD800, 0xDFFF)) {
            fixed += "\\uFFFD";
            at += 6;
        } else {
            fixed.append(json, at, 2);
            at += 2;
        }
    }
    return nlohmann::json::parse(fixed);
}

}  // namespace glyphlens::testing_support
