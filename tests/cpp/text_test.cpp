/*
 * Tests three byte-level text helpers. percentDecode turns only complete two-hex-digit escapes
 * into bytes and keeps everything else as written. toValidUtf8 puts one replacement sequence in
 * place of each maximal invalid subpart. firstUtf8Fault with describeUtf8Fault finds the first bad
 * sequence and words it either as an invalid run with its length and start index, or as an
 * incomplete sequence at the end of the input.
 */
#include "text/percent_decode.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

namespace glyphlens {
namespace {

TEST(PercentDecode, DecodesOnlyCompleteEscapes) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        std::string_view bytes;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"%2F", "/"},
        {"%2f%5C", "/\\"},
        {"%41%62", "Ab"},
        {"%00", "\x00"sv},
        {"%FF%fe", "\xFF\xFE"},
        {"%", "%"},
        {"%2", "%2"},
        {"a%", "a%"},
        {"%zz", "%zz"},
        {"%2G", "%2G"},
        {"%%41", "%A"},
        {"%25", "%"},
        {"%252F", "%2F"},
    };
    // Decoding is one pass: %252F yields %2F, not a slash. In %%41 the first percent sign stays
    // because two hex digits do not follow it.
    for (const auto& c : cases) EXPECT_EQ(percentDecode(c.text), c.bytes) << c.text;
}

TEST(ToValidUtf8, ReplacesEachMaximalInvalidSubpart) {
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {
        {"", ""},
        {"ascii", "ascii"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xE4\xB8x", "\xEF\xBF\xBDx"},  // truncated three-byte sequence is one replacement
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
    };
    // A lead byte promising three bytes, one valid continuation, then x gives one replacement
    // before x. Overlong, surrogate and too-large sequences give one replacement per byte, since
    // each byte alone is a maximal subpart.
    for (const auto& c : cases) EXPECT_EQ(toValidUtf8(c.bytes), c.text);
}

TEST(FirstUtf8Fault, NamesTheIndexAndLengthOrAnIncompleteEnd) {
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {
        {"", ""},
        {"plain \xC3\xA9 \xF0\x9F\x98\x80", ""},
        {"\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
        {"ab\x80" "cd", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"a\xC3(", "invalid utf-8 sequence of 1 bytes from index 1"},
        {"\xE4\xB8x", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"\xF0\x9F\x98x", "invalid utf-8 sequence of 3 bytes from index 0"},
        {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // overlong
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // surrogate
        {"\xFF\xC3", "invalid utf-8 sequence of 1 bytes from index 0"},
        {"ok\xC3", "incomplete utf-8 byte sequence from index 2"},
        {"\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 0"},
    };
    for (const auto& c : cases) {
        const auto fault = firstUtf8Fault(c.bytes);
        // A truncated sequence followed by more input counts as invalid, with the length covering
        // the bytes read so far. One cut off by the end of the input counts as incomplete from its
        // first byte.
        EXPECT_EQ(fault ? describeUtf8Fault(*fault) : "", c.text) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace glyphlens
