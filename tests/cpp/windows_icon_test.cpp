#include "windows_icon.hpp"

#include <gtest/gtest.h>

namespace {

std::uint32_t readLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

TEST(WindowsIconFile, HoldsOneBitmapImageBottomRowFirstWithItsMask) {
    std::vector<std::uint8_t> rgba(128 * 128 * 4, 0);
    // Top-left pixel opaque red; everything else fully transparent.
    rgba[0] = 0xFF;
    rgba[3] = 0xFF;
    const std::vector<std::uint8_t> file = windowsIconFile(rgba, 128);

    ASSERT_EQ(windowsIconImageSize(128), 67624U);
    ASSERT_EQ(file.size(), 6U + 16U + 67624U);
    EXPECT_EQ(readLittleEndian(file, 2, 2), 1U);   // an icon
    EXPECT_EQ(readLittleEndian(file, 4, 2), 1U);   // one image
    EXPECT_EQ(file[6], 128);
    EXPECT_EQ(file[7], 128);
    EXPECT_EQ(readLittleEndian(file, 10, 2), 1U);  // planes
    EXPECT_EQ(readLittleEndian(file, 12, 2), 32U);
    EXPECT_EQ(readLittleEndian(file, 14, 4), 67624U);
    EXPECT_EQ(readLittleEndian(file, 18, 4), 22U);

    const std::size_t image = 22;
    EXPECT_EQ(readLittleEndian(file, image, 4), 40U);
    EXPECT_EQ(readLittleEndian(file, image + 4, 4), 128U);
    EXPECT_EQ(readLittleEndian(file, image + 8, 4), 256U);  // picture and mask

    // The top row is stored last: its first pixel in blue, green, red, alpha order.
    const std::size_t topRow = image + 40 + 127 * 128 * 4;
    EXPECT_EQ((std::vector<std::uint8_t>(file.begin() + topRow, file.begin() + topRow + 4)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF}));
    // Mask rows follow the pixels, bottom first: transparent pixels set, the opaque one clear.
    const std::size_t mask = image + 40 + 65536;
    EXPECT_EQ(file[mask], 0xFF);
    EXPECT_EQ(file[mask + 127 * 16], 0x7F);
}

}  // namespace
