/*
 * Parses the text between a URL's brackets into eight 16-bit pieces and prints them back in
 * canonical form. The parser walks the text once, recording in compress where "::" stood, reading
 * up to four hex digits per piece, and switching to dotted decimal for a trailing IPv4 part. The
 * gap is opened afterwards by moving the pieces written after "::" to the end. The serialiser
 * writes lowercase hex without leading zeros and shows the first longest run of two or more zero
 * pieces as "::".
 */
#include "url/ipv6_address.hpp"

#include "url/ascii.hpp"

#include <optional>

namespace glyphlens::url {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::expected<Ipv6Address, UrlParseError> parseIpv6Address(std::string_view input) {
    const auto failure = std::unexpected(UrlParseError::invalidIpv6Address);
    Ipv6Address address{};
    std::size_t pieceIndex = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };

    // A leading ":" is valid only as "::". pieceIndex and compress both become 1, so pieceIndex -
    // compress later counts the pieces written after it.
    if (at(p) == ':') {
        if (at(p + 1) != ':') return failure;
        p += 2;
        ++pieceIndex;
        compress = pieceIndex;
    }
    while (p < input.size()) {
        // A ninth piece fails.
        if (pieceIndex == 8) return failure;
        if (input[p] == ':') {
            // A second "::" fails.
            if (compress) return failure;
            ++p;
            ++pieceIndex;
            compress = pieceIndex;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // At most four hex digits are read per piece. A fifth is left unread and fails below as an
        // unexpected character, so "12345" fails.
        while (length < 4 && p < input.size() && hexDigitValue(input[p]) >= 0) {
            value = value * 0x10 + static_cast<unsigned>(hexDigitValue(input[p]));
            ++p;
            ++length;
        }
        // A "." means the digits just read start an embedded IPv4 address. The parser steps back
        // to read them again as decimal, which needs at least two free pieces, so pieceIndex may
        // be at most 6.
        if (p < input.size() && input[p] == '.') {
            if (length == 0) return failure;
            p -= length;
            if (pieceIndex > 6) return failure;
            std::size_t numbersSeen = 0;
            while (p < input.size()) {
                std::optional<unsigned> ipv4Piece;
                if (numbersSeen > 0) {
                    if (input[p] == '.' && numbersSeen < 4) {
                        ++p;
                    } else {
                        return failure;
                    }
                }
                if (p >= input.size() || !isDigit(input[p])) return failure;
                while (p < input.size() && isDigit(input[p])) {
                    const auto number = static_cast<unsigned>(input[p] - '0');
                    if (!ipv4Piece) {
                        ipv4Piece = number;
                    } else if (*ipv4Piece == 0) {
                        return failure;
                    } else {
                        ipv4Piece = *ipv4Piece * 10 + number;
                    }
                    if (*ipv4Piece > 255) return failure;
                    ++p;
                }
                address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + *ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
            }
            // Exactly four numbers are required, and the address must end there.
            if (numbersSeen != 4) return failure;
            break;
        }
        if (p < input.size() && input[p] == ':') {
            ++p;
            // A single ":" must be followed by more text, so "1:" fails, while "1::" goes on to
            // the compression branch.
            if (p >= input.size()) return failure;
        } else if (p < input.size()) {
            return failure;
        }
        address[pieceIndex] = static_cast<std::uint16_t>(value);
        ++pieceIndex;
    }
    if (compress) {
        // For example, "1::2" leaves pieceIndex 3 and compress 2. The one piece after the gap
        // moves from address[2] to address[7], zeros fill between, and the result is
        // 1:0:0:0:0:0:0:2.
        std::size_t swaps = pieceIndex - *compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[pieceIndex], address[*compress + swaps - 1]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return failure;
    }
    return address;
}

std::string serialiseIpv6Address(const Ipv6Address& address) {
    // The first longest run of at least two zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // longest starts at 1, so a single zero piece is never compressed. Ties keep the first run,
    // since only a strictly longer run replaces it.
    std::size_t longest = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t run = 0;
        while (i + run < 8 && address[i + run] == 0) ++run;
        if (run > longest) {
            longest = run;
            compress = i;
        }
        // Jumping past a whole zero run keeps its tail from being counted again as a shorter run.
        i += run == 0 ? 1 : run;
    }
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string text;
    bool ignoreZero = false;
    for (std::size_t i = 0; i < 8; ++i) {
        // Zero pieces after the compression point are the rest of its run and are skipped.
        if (ignoreZero && address[i] == 0) continue;
        ignoreZero = false;
        if (compress == i) {
            // At index 0 the whole "::" is written; elsewhere the previous piece already wrote one
            // ":". 1:0:0:0:0:0:0:2 prints as "1::2".
            text += i == 0 ? "::" : ":";
            ignoreZero = true;
            continue;
        }
        const unsigned piece = address[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (piece >> shift) & 0xF;
            // Leading zero digits are dropped, but the last digit always prints, so a zero piece
            // shows as "0".
            if (digit != 0 || started || shift == 0) {
                text.push_back(hexDigits[digit]);
                started = true;
            }
        }
        if (i != 7) text.push_back(':');
    }
    return text;
}

}  // namespace glyphlens::url
