/*
 * Decompresses one whole Brotli stream in a single call: the decoder gets the entire input at
 * once, and its output is drained through a fixed 64 KiB buffer into a growing vector. Any result
 * other than a clean finish with no input left over yields nothing.
 */
#include "assets/brotli_decompress.hpp"

#include <brotli/decode.h>

#include <memory>

namespace glyphlens {
namespace {

struct DecoderRelease {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stream) {
    // The deleter destroys the decoder on every return path, including the failure ones.
    const std::unique_ptr<BrotliDecoderState, DecoderRelease> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    std::vector<std::uint8_t> output;
    output.reserve(stream.size() * 4);
    std::size_t availableIn = stream.size();
    const std::uint8_t* nextIn = stream.data();
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        std::size_t availableOut = sizeof chunk;
        std::uint8_t* nextOut = chunk;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        output.insert(output.end(), chunk, nextOut);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // All input was handed over up front, so bytes left after the stream's end are
                // trailing data and reject the whole result.
                if (availableIn != 0) return std::nullopt;
                return output;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            // Needing more input after being given all of it means the stream is cut short.
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
            case BROTLI_DECODER_RESULT_ERROR:
                return std::nullopt;
        }
        return std::nullopt;
    }
}

}  // namespace glyphlens
