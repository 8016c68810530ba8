/*
 * Holds a parsed version, whose defaulted equality compares every field, identifier lists
 * included, so versions that differ only in build metadata are unequal.
 */
#pragma once

#include "error.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace glyphlens {

// A version by Semantic Versioning 2.0.0: MAJOR.MINOR.PATCH[-PRE.RELEASE][+BUILD.META].
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease;
    std::vector<std::string> build;

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

[[nodiscard]] std::expected<SemanticVersion, Error> parseSemanticVersion(std::string_view text);

}  // namespace glyphlens
