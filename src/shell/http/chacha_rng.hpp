#pragma once

#include <array>
#include <cstdint>
#include <expected>

#include "error.hpp"

namespace glyphlens::http {

// The ChaCha stream cipher's keystream as a random generator: a 256-bit key, a 64-bit block
// counter and a zero nonce, giving 16 words per block.
class ChaChaRng {
public:
    using Key = std::array<std::uint32_t, 8>;

    ChaChaRng(const Key& key, int rounds) : key_(key), rounds_(rounds) {}

    // The keystream block for `counter`, with the key and nonce words as given (for checking the
    // block function against published vectors).
    [[nodiscard]] static std::array<std::uint32_t, 16> block(const Key& key, std::uint64_t counter,
                                                            const std::array<std::uint32_t, 2>& nonce, int rounds);

    [[nodiscard]] std::uint32_t nextU32();

private:
    Key key_;
    int rounds_;
    std::uint64_t counter_ = 0;
    std::array<std::uint32_t, 16> buffer_{};
    std::size_t used_ = 16;
};

// The calling thread's own ChaCha12 generator, keyed from the system's random source at its first
// use on that thread.
[[nodiscard]] std::expected<std::uint32_t, Error> threadRandomU32();

}  // namespace glyphlens::http
