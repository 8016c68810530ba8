#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A Windows icon file holding one image in the bitmap form: a 40-byte bitmap header whose height
// counts picture and mask, the pixels as blue, green, red, alpha with the bottom row first, then
// a one-bit mask (set where the pixel is fully transparent), each mask row padded to 4 bytes.
std::vector<std::uint8_t> windowsIconFile(std::span<const std::uint8_t> rgba, int side);

// The size of that image alone, without the file's directory.
constexpr std::size_t windowsIconImageSize(int side) {
    const std::size_t maskStride = ((static_cast<std::size_t>(side) + 31) / 32) * 4;
    return 40 + static_cast<std::size_t>(side) * side * 4 + maskStride * side;
}
