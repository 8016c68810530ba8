/*
 * Puts a code point string into Unicode Normalization Form C in three passes. Each input code
 * point is first replaced by its canonical decomposition: Hangul syllables by arithmetic, the rest
 * from the sorted idna::decompositions table. Runs of non-starters are then reordered by combining
 * class. A last pass merges each code point into the preceding starter where idna::compositions or
 * the Hangul arithmetic gives a composite and nothing in between blocks the pair.
 */
#include "url/nfc.hpp"

#include "url/idna_tables.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace glyphlens::url {
namespace {

// Hangul syllables decompose and compose by arithmetic rather than by table.
constexpr char32_t hangulBase = 0xAC00;
constexpr char32_t leadingBase = 0x1100;
constexpr char32_t vowelBase = 0x1161;
constexpr char32_t trailingBase = 0x11A7;
constexpr char32_t leadingCount = 19;
constexpr char32_t vowelCount = 21;
constexpr char32_t trailingCount = 28;
// Number of precomposed syllables: 19 × 21 × 28 = 11172, so the syllable block runs from U+AC00 up
// to, but not including, U+AC00 + 11172.
constexpr char32_t syllableCount = leadingCount * vowelCount * trailingCount;

std::uint8_t combiningClass(char32_t c) {
    return idna::propertyOf(idna::combiningClassRanges, c);
}

// Appends the decomposition of c to out, or c itself when it has none. Hangul example: U+AC01 has
// index 1, giving leading U+1100, vowel U+1161 (1 / 28 = 0) and trailing U+11A7 + 1 = U+11A8.
void appendDecomposition(std::u32string& out, char32_t c) {
    if (c >= hangulBase && c < hangulBase + syllableCount) {
        const char32_t index = c - hangulBase;
        out.push_back(leadingBase + index / (vowelCount * trailingCount));
        out.push_back(vowelBase + (index % (vowelCount * trailingCount)) / trailingCount);
        // A trailing index of zero means an LV syllable with no trailing jamo, so only two code
        // points are written.
        if (index % trailingCount != 0) out.push_back(trailingBase + index % trailingCount);
        return;
    }
    const auto& table = idna::decompositions;
    // The binary search needs the table sorted by codePoint; a hit's text is appended as stored,
    // and nothing decomposes it further.
    const auto entry =
        std::lower_bound(table.begin(), table.end(), c,
                         [](const idna::Decomposition& d, char32_t value) { return d.codePoint < value; });
    if (entry != table.end() && entry->codePoint == c) {
        out.append(idna::decompositionText.substr(entry->offset, entry->length));
    } else {
        out.push_back(c);
    }
}

// Returns the composite of a starter and a following code point, or nothing when the pair does not
// compose.
std::optional<char32_t> composite(char32_t first, char32_t second) {
    // Leading jamo plus vowel: U+1100 with U+1161 gives U+AC00 + (0 × 21 + 0) × 28 = U+AC00.
    if (first >= leadingBase && first < leadingBase + leadingCount && second >= vowelBase &&
        second < vowelBase + vowelCount) {
        return hangulBase + ((first - leadingBase) * vowelCount + (second - vowelBase)) * trailingCount;
    }
    // LV syllable plus trailing jamo. U+11A7 itself is excluded because trailing index 0 stands
    // for no trailing jamo, so U+AC00 with U+11A8 gives U+AC01.
    if (first >= hangulBase && first < hangulBase + syllableCount && (first - hangulBase) % trailingCount == 0 &&
        second > trailingBase && second < trailingBase + trailingCount) {
        return first + (second - trailingBase);
    }
    const auto& table = idna::compositions;
    // This search needs the table sorted by the pair (first, second); both halves are then
    // compared to confirm an exact hit.
    const auto entry = std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                                        [](const idna::Composition& c, std::pair<char32_t, char32_t> value) {
                                            return std::pair{c.first, c.second} < value;
                                        });
    if (entry != table.end() && entry->first == first && entry->second == second) return entry->composite;
    return std::nullopt;
}

}  // namespace

std::u32string toNfc(std::u32string_view text) {
    std::u32string decomposed;
    decomposed.reserve(text.size());
    for (const char32_t c : text) appendDecomposition(decomposed, c);

    // Canonical ordering: each run of non-starters sorted, stably, by combining class.
    for (std::size_t start = 0; start < decomposed.size();) {
        // Starters (class 0) stay in place; only maximal runs of non-starters are reordered.
        if (combiningClass(decomposed[start]) == 0) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < decomposed.size() && combiningClass(decomposed[end]) != 0) ++end;
        // Sorting on (class, position) keeps equal classes in their order, as stability would.
        std::vector<std::pair<std::uint8_t, std::size_t>> order;
        order.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) order.emplace_back(combiningClass(decomposed[i]), i);
        // For example, classes 230 then 220 become 220 then 230, while two marks of class 230 keep
        // their order because the position breaks the tie.
        std::sort(order.begin(), order.end());
        // The run is copied first because the loop below overwrites decomposed in place while it
        // still reads the old order.
        const std::u32string run = decomposed.substr(start, end - start);
        for (std::size_t i = 0; i < order.size(); ++i) decomposed[start + i] = run[order[i].second - start];
        start = end;
    }

    // Composition: a code point joins the last starter unless something between blocks it.
    std::u32string composed;
    composed.reserve(decomposed.size());
    // Index in composed of the last starter. It stays absent until a class 0 code point is
    // written, so leading non-starters never compose.
    std::optional<std::size_t> starter;
    std::uint8_t lastClass = 0;
    for (const char32_t c : decomposed) {
        const std::uint8_t cls = combiningClass(c);
        if (starter) {
            // A code point right after the starter is never blocked, even when it is itself a
            // starter; this lets a Hangul LV syllable take a trailing jamo.
            const bool adjacent = composed.size() - 1 == *starter;
            // Otherwise lastClass is the class of the last code point kept after the starter. A
            // starter there, or a class not below c's, blocks the pair.
            const bool blocked = !adjacent && (lastClass == 0 || lastClass >= cls);
            if (!blocked) {
                if (const auto joined = composite(composed[*starter], c)) {
                    composed[*starter] = *joined;
                    // The consumed code point is dropped, and lastClass keeps the class of the
                    // last code point still in composed.
                    continue;
                }
            }
        }
        // Any class 0 code point that did not compose becomes the new starter.
        if (cls == 0) starter = composed.size();
        lastClass = cls;
        composed.push_back(c);
    }
    return composed;
}

}  // namespace glyphlens::url
