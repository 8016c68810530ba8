/*
 * Parses URL text into a Url by running a byte-at-a-time state machine, optionally against a base
 * Url. parseAgainst first rejects inputs over 4 GiB, replaces broken UTF-8 and strips ignored code
 * points. UrlParser::run then feeds each byte, and a final endOfInput, to step, which dispatches
 * on state_ to the per-state handlers. The handlers share buffer_ for the part being read. They
 * move pointer_ back to reprocess a byte in a new state, or forward to skip one. Once the machine
 * has consumed the end, run serialises the result into href_.
 */
#include "text/utf8.hpp"
#include "url/ascii.hpp"
#include "url/percent_encode.hpp"
#include "url/url.hpp"

#include <cstddef>
#include <limits>

namespace glyphlens::url {
namespace {

// Passed to step once past the last byte; it lies outside 0–255, so it matches no character test.
constexpr int endOfInput = -1;

bool isAsciiAlpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(int c) {
    return c >= '0' && c <= '9';
}

// lower must already be lower case; only text is folded.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lower[i]) return false;
    }
    return true;
}

// "%2e" and "%2E" count as ".", because the path state stores segments already percent-encoded but
// leaves '%' itself untouched.
bool isSingleDotSegment(std::string_view segment) {
    return segment == "." || equalsIgnoringCase(segment, "%2e");
}

bool isDoubleDotSegment(std::string_view segment) {
    return segment == ".." || equalsIgnoringCase(segment, ".%2e") || equalsIgnoringCase(segment, "%2e.") ||
           equalsIgnoringCase(segment, "%2e%2e");
}

// "C:" and "c|" both qualify; the normalized form requires ':'.
bool isWindowsDriveLetter(std::string_view text) {
    return text.size() == 2 && isAsciiAlpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool isNormalizedWindowsDriveLetter(std::string_view text) {
    return isWindowsDriveLetter(text) && text[1] == ':';
}

// A drive letter counts at the start only when the text ends there or the next byte ends the
// segment, so "C:x" does not count.
bool startsWithWindowsDriveLetter(std::string_view text) {
    if (text.size() < 2 || !isWindowsDriveLetter(text.substr(0, 2))) return false;
    if (text.size() == 2) return true;
    const char third = text[2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Code points that the parser drops before it reads: leading and trailing C0 controls and
// spaces, and every tab and line break anywhere.
std::string withoutIgnoredCodePoints(std::string_view input) {
    std::size_t first = 0;
    std::size_t last = input.size();
    while (first < last && static_cast<unsigned char>(input[first]) <= 0x20) ++first;
    while (last > first && static_cast<unsigned char>(input[last - 1]) <= 0x20) --last;
    std::string text;
    text.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const char c = input[i];
        if (c != '\t' && c != '\n' && c != '\r') text.push_back(c);
    }
    return text;
}

// ASCII-only text needs no check; otherwise the text counts as valid when toValidUtf8 leaves it
// unchanged.
bool isValidUtf8(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return toValidUtf8(text) == text;
    }
    return true;
}

}  // namespace

// The basic URL parser's state machine, without state override (no setters). It reads the input
// byte by byte: every character the machine tests for is ASCII, and the bytes of other code
// points are percent-encoded or handed to the host parser whole, as their code points would be.
class UrlParser {
public:
    // base may be null. When given, it must outlive the parser, which keeps only the pointer.
    UrlParser(std::string input, const Url* base) : input_(std::move(input)), base_(base) {}

    // Runs step once per byte and then with endOfInput. The loop stops only when pointer_ is still
    // at or past the end after a step, so a handler that steps back at the end receives endOfInput
    // again in its new state.
    std::expected<Url, UrlParseError> run() {
        const auto size = static_cast<std::ptrdiff_t>(input_.size());
        for (pointer_ = 0;; ++pointer_) {
            const int c =
                pointer_ < size ? static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)]) : endOfInput;
            // The first error ends the parse and is returned unchanged.
            if (auto stepped = step(c); !stepped) return std::unexpected(stepped.error());
            if (pointer_ >= size) break;
        }
        url_.href_ = url_.serialise();
        return std::move(url_);
    }

private:
    enum class State {
        schemeStart,
        scheme,
        noScheme,
        specialRelativeOrAuthority,
        pathOrAuthority,
        relative,
        relativeSlash,
        specialAuthoritySlashes,
        specialAuthorityIgnoreSlashes,
        authority,
        host,
        port,
        file,
        fileSlash,
        fileHost,
        pathStart,
        path,
        opaquePath,
        query,
        fragment,
    };

    using Step = std::expected<void, UrlParseError>;

    // The text after the current byte; empty at or past the end.
    std::string_view remaining() const {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() ? std::string_view(input_).substr(next) : std::string_view();
    }
    // The text from the current byte on, which lets the file states look ahead for a drive letter.
    std::string_view fromPointer() const {
        const auto at = static_cast<std::size_t>(pointer_);
        return at < input_.size() ? std::string_view(input_).substr(at) : std::string_view();
    }
    bool special() const { return url_.isSpecial(); }
    // "/" and, in special URLs, "\" end a path segment or an authority.
    bool isSlash(int c) const { return c == '/' || (special() && c == '\\'); }

    void shortenPath() {
        auto& path = url_.path_;
        if (url_.scheme_ == "file" && path.size() == 1 && isNormalizedWindowsDriveLetter(path[0])) return;
        if (!path.empty()) path.pop_back();
    }

    // "?" starts the query and "#" the fragment wherever the path may end; true when c did.
    bool startsQueryOrFragment(int c) {
        // Both start empty rather than absent, so "x?" keeps an empty query that serialises as
        // "?".
        if (c == '?') {
            url_.query_ = std::string();
            state_ = State::query;
        } else if (c == '#') {
            url_.fragment_ = std::string();
            state_ = State::fragment;
        } else {
            return false;
        }
        return true;
    }

    void copyAuthorityFromBase() {
        url_.username_ = base_->username_;
        url_.password_ = base_->password_;
        url_.host_ = base_->host_;
        url_.port_ = base_->port_;
    }

    Step step(int c) {
        switch (state_) {
            case State::schemeStart:
                if (isAsciiAlpha(c)) {
                    buffer_.push_back(lowerAscii(static_cast<char>(c)));
                    state_ = State::scheme;
                } else {
                    state_ = State::noScheme;
                    // Steps back so that noScheme sees this byte again.
                    --pointer_;
                }
                return {};

            case State::scheme:
                if (isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.') {
                    buffer_.push_back(lowerAscii(static_cast<char>(c)));
                } else if (c == ':') {
                    // buffer_ is cleared after the move because a moved-from string has no
                    // guaranteed contents.
                    url_.scheme_ = std::move(buffer_);
                    buffer_.clear();
                    if (url_.scheme_ == "file") {
                        state_ = State::file;
                    } else if (special() && base_ && base_->scheme_ == url_.scheme_) {
                        state_ = State::specialRelativeOrAuthority;
                    } else if (special()) {
                        state_ = State::specialAuthoritySlashes;
                    } else if (remaining().starts_with('/')) {
                        state_ = State::pathOrAuthority;
                        // Skips the first '/', so pathOrAuthority looks at the byte after it.
                        ++pointer_;
                    } else {
                        url_.opaquePath_ = true;
                        // An opaque path lives in the single element of path_.
                        url_.path_.assign(1, std::string());
                        state_ = State::opaquePath;
                    }
                } else {
                    buffer_.clear();
                    state_ = State::noScheme;
                    // No ':' ended the scheme, endOfInput included, so the whole input is reread
                    // as schemeless; the loop's increment brings -1 to 0.
                    pointer_ = -1;
                }
                return {};

            case State::noScheme:
                if (!base_) return std::unexpected(UrlParseError::relativeUrlWithoutBase);
                // A base with an opaque path only accepts a fragment-only reference such as "#f".
                if (base_->opaquePath_ && c != '#') {
                    return std::unexpected(UrlParseError::relativeUrlWithCannotBeABaseBase);
                }
                if (base_->opaquePath_) {
                    url_.scheme_ = base_->scheme_;
                    url_.opaquePath_ = true;
                    url_.path_ = base_->path_;
                    url_.query_ = base_->query_;
                    // The '#' is consumed here, so the fragment starts with the next byte.
                    url_.fragment_ = std::string();
                    state_ = State::fragment;
                } else {
                    state_ = base_->scheme_ != "file" ? State::relative : State::file;
                    --pointer_;
                }
                return {};

            case State::specialRelativeOrAuthority:
                if (c == '/' && remaining().starts_with('/')) {
                    state_ = State::specialAuthorityIgnoreSlashes;
                    ++pointer_;
                } else {
                    state_ = State::relative;
                    --pointer_;
                }
                return {};

            case State::pathOrAuthority:
                if (c == '/') {
                    state_ = State::authority;
                } else {
                    state_ = State::path;
                    --pointer_;
                }
                return {};

            case State::relative:
                // Reached only with base_ set, from noScheme or specialRelativeOrAuthority, which
                // both check it.
                url_.scheme_ = base_->scheme_;
                if (isSlash(c)) {
                    state_ = State::relativeSlash;
                } else {
                    copyAuthorityFromBase();
                    url_.path_ = base_->path_;
                    url_.query_ = base_->query_;
                    // '?' or '#' replaces the base query or adds a fragment. At endOfInput the
                    // result is the base without its fragment. Any other byte starts a path
                    // relative to the base's directory.
                    if (!startsQueryOrFragment(c) && c != endOfInput) {
                        url_.query_.reset();
                        shortenPath();
                        state_ = State::path;
                        --pointer_;
                    }
                }
                return {};

            case State::relativeSlash:
                // In a special URL '\' counts as '/', so "\\host" also names an authority.
                if (special() && (c == '/' || c == '\\')) {
                    state_ = State::specialAuthorityIgnoreSlashes;
                } else if (c == '/') {
                    state_ = State::authority;
                } else {
                    // A single slash means an absolute path on the base's authority; path_ stays
                    // empty, so the base path is discarded.
                    copyAuthorityFromBase();
                    state_ = State::path;
                    --pointer_;
                }
                return {};

            case State::specialAuthoritySlashes:
                state_ = State::specialAuthorityIgnoreSlashes;
                // With two slashes the second is skipped; otherwise the byte is reread, so
                // "http:h" still reaches the authority with host h.
                if (c == '/' && remaining().starts_with('/')) {
                    ++pointer_;
                } else {
                    --pointer_;
                }
                return {};

            case State::specialAuthorityIgnoreSlashes:
                // Any number of extra '/' or '\' is skipped before the authority.
                if (c != '/' && c != '\\') {
                    state_ = State::authority;
                    --pointer_;
                }
                return {};

            case State::authority:
                return authority(c);
            case State::host:
                return host(c);
            case State::port:
                return port(c);
            case State::file:
                file(c);
                return {};
            case State::fileSlash:
                fileSlash(c);
                return {};
            case State::fileHost:
                return fileHost(c);
            case State::pathStart:
                pathStart(c);
                return {};
            case State::path:
                path(c);
                return {};
            case State::opaquePath:
                opaquePath(c);
                return {};
            case State::query:
                query(c);
                return {};
            case State::fragment:
                // Each byte is encoded as it arrives; every non-ASCII byte is in the set, so each
                // becomes %XX.
                if (c != endOfInput) {
                    const char byte = static_cast<char>(c);
                    appendPercentEncoded(*url_.fragment_, std::string_view(&byte, 1), PercentEncodeSet::fragment);
                }
                return {};
        }
        return {};
    }

    // Buffers the authority until its end. Each '@' flushes the buffer into the user information,
    // so the last '@' is the one that separates it from the host.
    Step authority(int c) {
        if (c == '@') {
            if (atSignSeen_) buffer_.insert(0, "%40");
            atSignSeen_ = true;
            for (const char byte : buffer_) {
                // Only the first ':' in the whole user information separates the password; later
                // ones are encoded into it.
                if (byte == ':' && !passwordTokenSeen_) {
                    passwordTokenSeen_ = true;
                    continue;
                }
                appendPercentEncoded(passwordTokenSeen_ ? url_.password_ : url_.username_, std::string_view(&byte, 1),
                                     PercentEncodeSet::userinfo);
            }
            buffer_.clear();
        } else if (c == endOfInput || isSlash(c) || c == '?' || c == '#') {
            if (atSignSeen_ && buffer_.empty()) return std::unexpected(UrlParseError::emptyHost);
            // Steps back over the buffered text and the current byte, so that after the loop's
            // increment the host state rereads from the first host byte. With buffer "b" and the
            // pointer on '/', it lands on 'b'.
            pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::host;
        } else {
            buffer_.push_back(static_cast<char>(c));
        }
        return {};
    }

    Step host(int c) {
        // A ':' inside brackets belongs to an IPv6 address, not to a port.
        if (c == ':' && !insideBrackets_) {
            if (buffer_.empty()) return std::unexpected(UrlParseError::emptyHost);
            auto parsed = parseHost(buffer_, !special());
            if (!parsed) return std::unexpected(parsed.error());
            url_.host_ = std::move(*parsed);
            buffer_.clear();
            state_ = State::port;
        } else if (c == endOfInput || isSlash(c) || c == '?' || c == '#') {
            // The terminator is reread in pathStart.
            --pointer_;
            if (special() && buffer_.empty()) return std::unexpected(UrlParseError::emptyHost);
            if (buffer_.empty()) {
                url_.host_ = Host{.kind = Host::Kind::empty, .text = {}};
            } else {
                auto parsed = parseHost(buffer_, !special());
                if (!parsed) return std::unexpected(parsed.error());
                url_.host_ = std::move(*parsed);
            }
            buffer_.clear();
            state_ = State::pathStart;
        } else {
            if (c == '[') insideBrackets_ = true;
            if (c == ']') insideBrackets_ = false;
            buffer_.push_back(static_cast<char>(c));
        }
        return {};
    }

    Step port(int c) {
        if (isAsciiDigit(c)) {
            buffer_.push_back(static_cast<char>(c));
        } else if (c == endOfInput || isSlash(c) || c == '?' || c == '#') {
            if (!buffer_.empty()) {
                unsigned long value = 0;
                // Checking after each digit keeps value at most 655359 before the test, so it
                // cannot overflow; "65536" fails at its last digit.
                for (const char digit : buffer_) {
                    value = value * 10 + static_cast<unsigned long>(digit - '0');
                    if (value > std::numeric_limits<std::uint16_t>::max()) {
                        return std::unexpected(UrlParseError::invalidPortNumber);
                    }
                }
                const auto number = static_cast<std::uint16_t>(value);
                if (defaultPort(url_.scheme_) == number) {
                    url_.port_.reset();
                } else {
                    url_.port_ = number;
                }
                buffer_.clear();
            }
            state_ = State::pathStart;
            --pointer_;
        } else {
            // Any other byte, such as a letter, makes the port invalid.
            return std::unexpected(UrlParseError::invalidPortNumber);
        }
        return {};
    }

    void file(int c) {
        url_.scheme_ = "file";
        // Every file URL starts with an empty host, replaced below or by the host states.
        url_.host_ = Host{.kind = Host::Kind::empty, .text = {}};
        if (c == '/' || c == '\\') {
            state_ = State::fileSlash;
        } else if (base_ && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            url_.path_ = base_->path_;
            url_.query_ = base_->query_;
            if (!startsQueryOrFragment(c) && c != endOfInput) {
                url_.query_.reset();
                // A reference that begins with a drive letter replaces the base path instead of
                // going relative to its directory.
                if (!startsWithWindowsDriveLetter(fromPointer())) {
                    shortenPath();
                } else {
                    url_.path_.clear();
                }
                state_ = State::path;
                --pointer_;
            }
        } else {
            // Without a file base, the text is read as a path from its current byte.
            state_ = State::path;
            --pointer_;
        }
    }

    void fileSlash(int c) {
        if (c == '/' || c == '\\') {
            state_ = State::fileHost;
            return;
        }
        if (base_ && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            if (!startsWithWindowsDriveLetter(fromPointer()) && !base_->path_.empty() &&
                isNormalizedWindowsDriveLetter(base_->path_[0])) {
                url_.path_.push_back(base_->path_[0]);
            }
        }
        state_ = State::path;
        --pointer_;
    }

    Step fileHost(int c) {
        if (c == endOfInput || c == '/' || c == '\\' || c == '?' || c == '#') {
            --pointer_;
            if (isWindowsDriveLetter(buffer_)) {
                // The buffer stays: the path state takes it as the drive letter segment.
                state_ = State::path;
            } else if (buffer_.empty()) {
                url_.host_ = Host{.kind = Host::Kind::empty, .text = {}};
                state_ = State::pathStart;
            } else {
                auto parsed = parseHost(buffer_, false);
                if (!parsed) return std::unexpected(parsed.error());
                // "localhost" means the same as no host in a file URL.
                if (parsed->kind == Host::Kind::domain && parsed->text == "localhost") {
                    parsed = Host{.kind = Host::Kind::empty, .text = {}};
                }
                url_.host_ = std::move(*parsed);
                buffer_.clear();
                state_ = State::pathStart;
            }
        } else {
            buffer_.push_back(static_cast<char>(c));
        }
        return {};
    }

    // Special URLs always have a path, so a leading '/' or '\' is consumed and anything else
    // reread. Non-special URLs may go straight to query or fragment, or end with an empty path.
    void pathStart(int c) {
        if (special()) {
            state_ = State::path;
            if (c != '/' && c != '\\') --pointer_;
        } else if (!startsQueryOrFragment(c) && c != endOfInput) {
            state_ = State::path;
            if (c != '/') --pointer_;
        }
    }

    void path(int c) {
        // Each terminator finishes one segment; dot segments are resolved here rather than stored.
        if (c == endOfInput || isSlash(c) || c == '?' || c == '#') {
            auto& segments = url_.path_;
            if (isDoubleDotSegment(buffer_)) {
                shortenPath();
                // A ".." or "." that ends the path leaves an empty last segment, so "/a/.." gives
                // "/" and "/a/." gives "/a/".
                if (!isSlash(c)) segments.emplace_back();
            } else if (isSingleDotSegment(buffer_)) {
                if (!isSlash(c)) segments.emplace_back();
            } else {
                // The first segment of a file path becomes a normalized drive letter, with "c|"
                // turning into "c:".
                if (url_.scheme_ == "file" && segments.empty() && isWindowsDriveLetter(buffer_)) buffer_[1] = ':';
                segments.push_back(std::move(buffer_));
            }
            buffer_.clear();
            // Switches to query or fragment when c is '?' or '#'; after a slash, the state stays
            // path for the next segment.
            startsQueryOrFragment(c);
        } else {
            const char byte = static_cast<char>(c);
            // Bytes are encoded one by one into buffer_, so the dot-segment tests see the encoded
            // text.
            appendPercentEncoded(buffer_, std::string_view(&byte, 1), PercentEncodeSet::path);
        }
    }

    void opaquePath(int c) {
        std::string& opaque = url_.path_.front();
        if (c == '?' || c == '#' || c == endOfInput) {
            // Spaces that end an opaque path are dropped, so that the text without its query or
            // fragment reads back as the same path.
            while (opaque.ends_with(' ')) opaque.pop_back();
        }
        if (!startsQueryOrFragment(c) && c != endOfInput) {
            const char byte = static_cast<char>(c);
            // An opaque path encodes only controls and non-ASCII bytes.
            appendPercentEncoded(opaque, std::string_view(&byte, 1), PercentEncodeSet::c0Control);
        }
    }

    // The query is buffered whole and encoded once, at '#' or the end. The set depends on whether
    // the scheme is special; only the special set encodes '\''.
    void query(int c) {
        if (c == '#' || c == endOfInput) {
            appendPercentEncoded(*url_.query_, buffer_,
                                 special() ? PercentEncodeSet::specialQuery : PercentEncodeSet::query);
            buffer_.clear();
            if (c == '#') {
                url_.fragment_ = std::string();
                state_ = State::fragment;
            }
        } else {
            buffer_.push_back(static_cast<char>(c));
        }
    }

    std::string input_;
    const Url* base_;
    Url url_;
    State state_ = State::schemeStart;
    // The text of the part being read: scheme, user information, host, port, path segment or raw
    // query.
    std::string buffer_;
    // Signed because reprocessing can set it to -1 before the loop's increment.
    std::ptrdiff_t pointer_ = 0;
    // Set by the first '@'; each later '@' is re-encoded as "%40".
    bool atSignSeen_ = false;
    // Tracks an open '[' so that ':' inside an IPv6 literal does not start the port.
    bool insideBrackets_ = false;
    // Set by the first ':' of the user information; what follows it goes to the password.
    bool passwordTokenSeen_ = false;
};

namespace {

std::expected<Url, UrlParseError> parseAgainst(std::string_view input, const Url* base) {
    // No link comes near 4 GiB; refusing such a text before any copy keeps it from being
    // copied at all.
    if (input.size() > std::numeric_limits<std::uint32_t>::max()) return std::unexpected(UrlParseError::overflow);
    // The parser reads code points: bytes that are no UTF-8 become U+FFFD before anything is
    // dropped, so that a tab inside a broken sequence does not join its halves.
    std::string text =
        isValidUtf8(input) ? withoutIgnoredCodePoints(input) : withoutIgnoredCodePoints(toValidUtf8(input));
    // The parser takes its own copy of the cleaned text; base is passed by pointer and is null for
    // an absolute parse.
    return UrlParser(std::move(text), base).run();
}

}  // namespace

std::expected<Url, UrlParseError> parseUrl(std::string_view input) {
    return parseAgainst(input, nullptr);
}

std::expected<Url, UrlParseError> parseUrl(std::string_view input, const Url& base) {
    return parseAgainst(input, &base);
}

}  // namespace glyphlens::url
