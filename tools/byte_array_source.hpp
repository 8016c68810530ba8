/*
 * Helpers for code generators: writeByteArray prints a byte span as a C++ array definition, and
 * writeFile replaces a file's contents with raw bytes.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// Writes `constexpr unsigned char NAME[] = {...};` for the bytes, a few dozen to a line.
inline void writeByteArray(std::ostream& out, std::string_view name, std::span<const std::uint8_t> bytes) {
    out << "constexpr std::uint8_t " << name << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A break comes before every 24th byte, the first included, so an empty span yields just
        // the braces on two lines.
        if (i % 24 == 0) out << "\n   ";
        // The cast prints each byte as a number rather than a character.
        out << ' ' << static_cast<unsigned>(bytes[i]) << ',';
    }
    out << "\n};\n\n";
}

inline void writeFile(const std::filesystem::path& path, std::span<const char> content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open or a failed write both leave the stream failed, so this one check covers
    // either.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
