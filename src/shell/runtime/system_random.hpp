#pragma once

#include <cstdint>
#include <span>

namespace glyphlens {

// Fills `bytes` from the operating system's random source; false when it cannot be read.
[[nodiscard]] bool fillFromSystemRandom(std::span<std::uint8_t> bytes);

}  // namespace glyphlens
