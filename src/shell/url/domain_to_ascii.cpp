/*
 * Turns a domain into its ASCII form by UTS #46. Pure ASCII with no xn-- label is only lowercased.
 * Otherwise the code points are mapped through the IDNA table, normalised to NFC and split into
 * labels. Each label is validated in Unicode form, with A-labels Punycode-decoded first, and the
 * bidi rule is applied across labels when any of them holds right-to-left text. Non-ASCII labels
 * are then Punycode-encoded behind "xn--", and any failed step returns the detail-free unexpected
 * value.
 */
#include "url/domain_to_ascii.hpp"

#include "text/code_points.hpp"
#include "url/ascii.hpp"
#include "url/bidi_rule.hpp"
#include "url/idna_tables.hpp"
#include "url/nfc.hpp"
#include "url/punycode.hpp"

#include <algorithm>
#include <vector>

namespace glyphlens::url {
namespace {

using idna::MappingStatus;

constexpr char32_t zeroWidthNonJoiner = 0x200C;
constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr std::uint8_t viramaCombiningClass = 9;

bool isAscii(std::u32string_view text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

template <typename Text>
bool startsWithAcePrefix(const Text& label) {
    // A case-insensitive "xn--" test that works on both byte and code point labels.
    return label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N') &&
           label[2] == '-' && label[3] == '-';
}

// Takes the last range whose first code point is not above c. Because range - 1 is read unchecked,
// the table must begin at code point 0.
const idna::MappingRange& mappingOf(char32_t c) {
    const auto& table = idna::mappingRanges;
    const auto range =
        std::upper_bound(table.begin(), table.end(), c,
                         [](char32_t value, const idna::MappingRange& entry) { return value < entry.first; });
    return *(range - 1);
}

// UTS #46 step 1 (non-transitional): deviations stay, ignored code points go. A disallowed
// code point makes the whole domain invalid.
std::optional<std::u32string> mapCodePoints(std::u32string_view domain) {
    std::u32string mapped;
    mapped.reserve(domain.size());
    for (const char32_t c : domain) {
        const auto& entry = mappingOf(c);
        // Deviation code points such as ß are kept as they are (non-transitional), not replaced.
        switch (entry.status) {
            case MappingStatus::valid:
            case MappingStatus::deviation:
                mapped.push_back(c);
                break;
            case MappingStatus::mapped:
                // The replacement text comes from the shared mappingText at the entry's offset and
                // length; for example, "A" maps to "a".
                mapped.append(idna::mappingText.substr(entry.offset, entry.length));
                break;
            case MappingStatus::ignored:
                break;
            case MappingStatus::disallowed:
                return std::nullopt;
        }
    }
    return mapped;
}

std::uint8_t combiningClass(char32_t c) {
    return idna::propertyOf(idna::combiningClassRanges, c);
}
idna::JoiningType joiningType(char32_t c) {
    return static_cast<idna::JoiningType>(idna::propertyOf(idna::joiningTypeRanges, c));
}

// The CONTEXTJ rules of RFC 5892 appendix A.1 and A.2 for the joiner at `at`.
bool joinerAllowed(std::u32string_view label, std::size_t at) {
    // A joiner directly after a virama (combining class 9) is always allowed.
    if (at > 0 && combiningClass(label[at - 1]) == viramaCombiningClass) return true;
    // Without a virama a ZWJ fails, and only a ZWNJ goes on to the joining-type test.
    if (label[at] == zeroWidthJoiner) return false;
    using idna::JoiningType;
    std::size_t before = at;
    while (before > 0 && joiningType(label[before - 1]) == JoiningType::T) --before;
    // Skipping transparent (T) code points, a ZWNJ needs an L or D code point before it and an R
    // or D code point after it. Reaching either end of the label fails.
    if (before == 0) return false;
    const JoiningType left = joiningType(label[before - 1]);
    if (left != JoiningType::L && left != JoiningType::D) return false;
    std::size_t after = at + 1;
    while (after < label.size() && joiningType(label[after]) == JoiningType::T) ++after;
    if (after == label.size()) return false;
    const JoiningType right = joiningType(label[after]);
    return right == JoiningType::R || right == JoiningType::D;
}

// UTS #46 section 4.1, with CheckHyphens off and CheckJoiners on; the bidi check is the
// domain's, made once all labels are known.
bool isValidLabel(std::u32string_view label) {
    if (label.empty()) return true;
    // Decoded A-labels reach this point without being normalised, so this rejects any that are not
    // already in NFC.
    if (toNfc(label) != label) return false;
    // A label may not begin with "xn--" as text; this also catches an A-label whose decoded form
    // starts that way.
    if (startsWithAcePrefix(label)) return false;
    // A label may not start with a combining mark, which is a non-zero value in markRanges.
    if (idna::propertyOf(idna::markRanges, label.front()) != 0) return false;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char32_t c = label[i];
        // Only a decoded A-label can still contain a full stop, since the other labels were split
        // on them.
        if (c == '.') return false;
        const MappingStatus status = mappingOf(c).status;
        // Code points that are mapped, ignored or disallowed fail. For decoded A-labels, this
        // rejects any label that was not already in its mapped form.
        if (status != MappingStatus::valid && status != MappingStatus::deviation) return false;
        if ((c == zeroWidthNonJoiner || c == zeroWidthJoiner) && !joinerAllowed(label, i)) return false;
    }
    return true;
}

}  // namespace

std::expected<std::string, std::monostate> domainToAscii(std::string_view domain) {
    const auto invalid = std::unexpected(std::monostate{});
    const std::u32string codePoints = toCodePoints(domain);

    // ASCII without A-labels maps to its lower case and is valid as it stands: the common case.
    if (isAscii(codePoints)) {
        const auto labels = splitOnDots(domain);
        if (std::none_of(labels.begin(), labels.end(), [](std::string_view l) { return startsWithAcePrefix(l); })) {
            return lowerAscii(domain);
        }
    }

    const auto mapped = mapCodePoints(codePoints);
    if (!mapped) return invalid;
    // NFC after mapping makes composed and decomposed spellings of a name give the same labels.
    const std::u32string normalized = toNfc(*mapped);
    const auto labels = splitOnDots(std::u32string_view(normalized));

    // Each label's Unicode form, for the checks; A-labels are decoded.
    std::vector<std::u32string> unicodeLabels;
    unicodeLabels.reserve(labels.size());
    for (const auto& label : labels) {
        if (!startsWithAcePrefix(label)) {
            if (!isValidLabel(label)) return invalid;
            unicodeLabels.emplace_back(label);
            continue;
        }
        // An xn-- label must be all ASCII; the Punycode after its four-character prefix is
        // decoded.
        if (!isAscii(label)) return invalid;
        auto decoded = punycodeDecode(toUtf8(label.substr(4)));
        // Decoding must give a non-empty, non-ASCII, valid label. So "xn--" alone, or an A-label
        // that decodes to plain ASCII, makes the domain invalid.
        if (!decoded || decoded->empty() || isAscii(*decoded) || !isValidLabel(*decoded)) return invalid;
        unicodeLabels.push_back(std::move(*decoded));
    }
    // The bidi rule applies only when some label holds R, AL or AN. Then every non-empty label
    // must keep it, left-to-right ones included.
    if (std::any_of(unicodeLabels.begin(), unicodeLabels.end(),
                    [](const std::u32string& label) { return hasRightToLeftCodePoint(label); })) {
        for (const auto& label : unicodeLabels) {
            if (!label.empty() && !satisfiesBidiRule(label)) return invalid;
        }
    }

    std::string ascii;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) ascii.push_back('.');
        // ASCII labels, A-labels included, are copied as mapped, so "XN--" comes out lowercased.
        if (isAscii(labels[i])) {
            ascii += toUtf8(labels[i]);
            continue;
        }
        const auto encoded = punycodeEncode(labels[i]);
        if (!encoded) return invalid;
        // For example, "bücher" becomes "xn--bcher-kva".
        ascii += "xn--" + *encoded;
    }
    return ascii;
}

}  // namespace glyphlens::url
