#pragma once

#include <source_location>
#include <string>
#include <utility>

namespace glyphlens {

// A failure as a value: the text the caller shows or passes on, and where it was raised, which
// the fatal report names.
struct Error {
    std::string message;
    std::source_location location;
};

[[nodiscard]] inline Error makeError(std::string message,
                                     std::source_location location = std::source_location::current()) {
    return Error{.message = std::move(message), .location = location};
}

}  // namespace glyphlens
