/*
 * Implements the ChaCha block function and draws random words from its keystream. nextU32 hands
 * out the sixteen words of one block in turn, and when they run out it computes the next block
 * with an incremented counter and a zero nonce. threadRandomU32 gives each thread its own ChaCha12
 * generator, seeded once from the system random source.
 */
#include "http/chacha_rng.hpp"

#include "runtime/system_random.hpp"

#include <bit>
#include <cstring>
#include <optional>

namespace glyphlens::http {
namespace {

void quarterRound(std::array<std::uint32_t, 16>& x, int a, int b, int c, int d) {
    x[a] += x[b];
    x[d] = std::rotl(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = std::rotl(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = std::rotl(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = std::rotl(x[b] ^ x[c], 7);
}

}  // namespace

std::array<std::uint32_t, 16> ChaChaRng::block(const Key& key, std::uint64_t counter,
                                               const std::array<std::uint32_t, 2>& nonce, int rounds) {
    // "expand 32-byte k", then the key, the 64-bit counter and the 64-bit nonce.
    const std::array<std::uint32_t, 16> input = {
        0x61707865, 0x3320646e, 0x79622d32, 0x6b206574, key[0], key[1], key[2], key[3], key[4], key[5], key[6],
        key[7], static_cast<std::uint32_t>(counter), static_cast<std::uint32_t>(counter >> 32), nonce[0], nonce[1],
    };
    std::array<std::uint32_t, 16> x = input;
    // Each pass is one column round and one diagonal round, so rounds counts single rounds and 12
    // gives six passes; an odd count is rounded up, so 7 gives 8.
    for (int round = 0; round < rounds; round += 2) {
        quarterRound(x, 0, 4, 8, 12);
        quarterRound(x, 1, 5, 9, 13);
        quarterRound(x, 2, 6, 10, 14);
        quarterRound(x, 3, 7, 11, 15);
        quarterRound(x, 0, 5, 10, 15);
        quarterRound(x, 1, 6, 11, 12);
        quarterRound(x, 2, 7, 8, 13);
        quarterRound(x, 3, 4, 9, 14);
    }
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += input[i];
    return x;
}

std::uint32_t ChaChaRng::nextU32() {
    // used_ starts at 16, so the first call computes block 0 before returning any word.
    if (used_ == buffer_.size()) {
        buffer_ = block(key_, counter_++, {0, 0}, rounds_);
        used_ = 0;
    }
    return buffer_[used_++];
}

std::expected<std::uint32_t, Error> threadRandomU32() {
    thread_local std::optional<ChaChaRng> generator;
    if (!generator) {
        std::array<std::uint8_t, 32> seed{};
        // On failure the generator stays empty, so the next call on this thread tries to seed it
        // again.
        if (!fillFromSystemRandom(seed)) {
            return std::unexpected(makeError("cannot seed the random generator from the system"));
        }
        ChaChaRng::Key key{};
        std::memcpy(key.data(), seed.data(), seed.size());
        generator.emplace(key, 12);
    }
    return generator->nextU32();
}

}  // namespace glyphlens::http
