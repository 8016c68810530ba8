/*
 * Applies the RFC 5893 bidi rule to labels, reading each code point's Bidi_Class from the
 * generated range table. domainToAscii calls hasRightToLeftCodePoint over all of a domain's
 * labels. Only if that finds one does it require satisfiesBidiRule of every non-empty label.
 */
#include "url/bidi_rule.hpp"

#include "url/idna_tables.hpp"

#include <initializer_list>

namespace glyphlens::url {
namespace {

using idna::BidiClass;

// A code point covered by no range gets value 0 from propertyOf, cast to BidiClass.
BidiClass bidiClass(char32_t c) {
    return static_cast<BidiClass>(idna::propertyOf(idna::bidiClassRanges, c));
}

bool isOneOf(BidiClass value, std::initializer_list<BidiClass> classes) {
    for (const BidiClass member : classes) {
        if (value == member) return true;
    }
    return false;
}

}  // namespace

bool hasRightToLeftCodePoint(std::u32string_view label) {
    for (const char32_t c : label) {
        if (isOneOf(bidiClass(c), {BidiClass::R, BidiClass::AL, BidiClass::AN})) return true;
    }
    return false;
}

bool satisfiesBidiRule(std::u32string_view label) {
    // The label must be non-empty. A first code point other than L, R or AL fails at once, so a
    // label starting with a digit (EN) fails.
    const BidiClass first = bidiClass(label.front());
    const bool rightToLeft = isOneOf(first, {BidiClass::R, BidiClass::AL});
    if (!rightToLeft && first != BidiClass::L) return false;

    // The last code point that is not a non-spacing mark decides how the label may end.
    std::size_t end = label.size();
    while (end > 0 && bidiClass(label[end - 1]) == BidiClass::NSM) --end;
    // A label made only of non-spacing marks has no code point to end on and fails.
    if (end == 0) return false;
    const BidiClass last = bidiClass(label[end - 1]);

    if (rightToLeft) {
        bool hasEuropeanNumber = false;
        bool hasArabicNumber = false;
        for (const char32_t c : label) {
            const BidiClass cls = bidiClass(c);
            // A right-to-left label may hold no L code point.
            if (!isOneOf(cls, {BidiClass::R, BidiClass::AL, BidiClass::AN, BidiClass::EN, BidiClass::ES, BidiClass::CS,
                               BidiClass::ET, BidiClass::ON, BidiClass::BN, BidiClass::NSM})) {
                return false;
            }
            hasEuropeanNumber |= cls == BidiClass::EN;
            hasArabicNumber |= cls == BidiClass::AN;
        }
        // For example, an Arabic label may end in a digit, but one that mixes European (EN) and
        // Arabic-Indic (AN) digits fails.
        return isOneOf(last, {BidiClass::R, BidiClass::AL, BidiClass::EN, BidiClass::AN}) &&
               !(hasEuropeanNumber && hasArabicNumber);
    }
    for (const char32_t c : label) {
        if (!isOneOf(bidiClass(c), {BidiClass::L, BidiClass::EN, BidiClass::ES, BidiClass::CS, BidiClass::ET,
                                    BidiClass::ON, BidiClass::BN, BidiClass::NSM})) {
            return false;
        }
    }
    // A left-to-right label must end in L or EN, so "abc-" fails because the hyphen is ES.
    return isOneOf(last, {BidiClass::L, BidiClass::EN});
}

}  // namespace glyphlens::url
