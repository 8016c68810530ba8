/*
 * Builds a Windows icon file in memory from square RGBA pixels. The file holds a six-byte
 * directory, then one 16-byte entry, then the bitmap image whose length windowsIconImageSize
 * gives. putLittleEndian appends each field low byte first.
 */
#include "windows_icon.hpp"

#include <stdexcept>

namespace {

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> windowsIconFile(std::span<const std::uint8_t> rgba, int side) {
    const auto pixels = static_cast<std::size_t>(side) * side;
    // Side must be 1 to 256, and rgba must be exactly side*side*4 bytes; side 16 needs 1024.
    if (side <= 0 || side > 256 || rgba.size() != pixels * 4) throw std::invalid_argument("bad icon pixels");
    const std::size_t imageSize = windowsIconImageSize(side);
    // Each mask row holds one bit per pixel, padded to 4 bytes: side 16 gives 4 bytes and side 33
    // gives 8.
    const std::size_t maskStride = ((static_cast<std::size_t>(side) + 31) / 32) * 4;
    // The entry's one-byte width and height store 256 as 0.
    const auto dimension = static_cast<std::uint32_t>(side == 256 ? 0 : side);

    std::vector<std::uint8_t> out;
    out.reserve(6 + 16 + imageSize);
    // Directory: reserved, type 1 (icon), one image.
    putLittleEndian(out, 0, 2);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 1, 2);
    // Entry: width, height, no palette, reserved, one plane, 32 bits, size, offset.
    putLittleEndian(out, dimension, 1);
    putLittleEndian(out, dimension, 1);
    putLittleEndian(out, 0, 1);
    putLittleEndian(out, 0, 1);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 32, 2);
    putLittleEndian(out, static_cast<std::uint32_t>(imageSize), 4);
    // The image follows the 6-byte directory and the 16-byte entry.
    putLittleEndian(out, 6 + 16, 4);
    // Bitmap header; the height covers the picture and its mask.
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(side), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(side * 2), 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 32, 2);
    putLittleEndian(out, 0, 4);  // no compression
    putLittleEndian(out, static_cast<std::uint32_t>(imageSize - 40), 4);
    for (int i = 0; i < 4; ++i) putLittleEndian(out, 0, 4);
    // Rows are written bottom first, and red and blue swap places in each pixel.
    for (int row = side - 1; row >= 0; --row) {
        for (int column = 0; column < side; ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * side + column) * 4;
            out.insert(out.end(), {rgba[at + 2], rgba[at + 1], rgba[at], rgba[at + 3]});
        }
    }
    for (int row = side - 1; row >= 0; --row) {
        std::vector<std::uint8_t> mask(maskStride, 0);
        for (int column = 0; column < side; ++column) {
            if (rgba[(static_cast<std::size_t>(row) * side + column) * 4 + 3] == 0) {
                // Bit 7 of each byte is the leftmost pixel; column 10 sets 0x20 in byte 1.
                mask[column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
            }
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}
