/*
 * Derives the accessor strings of a parsed Url from its stored parts and builds the serialisation
 * that the parser stores as href. The two free functions name the special schemes and their
 * default ports. origin reparses a blob URL's path to find its origin.
 */
#include "url/url.hpp"

namespace glyphlens::url {

bool isSpecialScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

std::optional<std::uint16_t> defaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool Url::isSpecial() const {
    return isSpecialScheme(scheme_);
}

std::string Url::hostname() const {
    return host_ ? host_->serialise() : std::string();
}

std::optional<std::uint16_t> Url::portOrDefault() const {
    return port_ ? port_ : defaultPort(scheme_);
}

std::string Url::pathname() const {
    // An opaque path is kept as the single element of path_ whenever opaquePath_ is set.
    if (opaquePath_) return path_.front();
    std::string text;
    for (const auto& segment : path_) {
        text.push_back('/');
        text += segment;
    }
    return text;
}

std::string Url::hostAndPort() const {
    if (!host_) return {};
    std::string text = host_->serialise();
    if (port_) {
        text += ':';
        text += std::to_string(*port_);
    }
    return text;
}

std::string Url::search() const {
    // An empty query reads as "" here, while serialise still writes its "?".
    return query_ && !query_->empty() ? "?" + *query_ : std::string();
}

std::string Url::hash() const {
    return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string();
}

std::string Url::origin() const {
    if (scheme_ == "blob") {
        // A blob URL's origin is that of the URL its path names, when that is http(s).
        const auto inner = parseUrl(pathname());
        if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) return inner->origin();
        return "null";
    }
    // File URLs and non-special schemes have an opaque origin, serialised as "null".
    if (scheme_ == "file" || !isSpecial()) return "null";
    return scheme_ + "://" + hostAndPort();
}

std::string Url::serialise() const {
    std::string text = scheme_ + ":";
    if (host_) {
        text += "//";
        // User information is written only when a username or password is present, as "user:pass@"
        // or "user@".
        if (!username_.empty() || !password_.empty()) {
            text += username_;
            if (!password_.empty()) text += ":" + password_;
            text.push_back('@');
        }
        text += hostAndPort();
    } else if (!opaquePath_ && path_.size() > 1 && path_.front().empty()) {
        // Without it "web+demo:/.//not-a-host/" would read back with a host.
        text += "/.";
    }
    text += pathname();
    // A query or fragment that is present but empty still writes its "?" or "#".
    if (query_) text += "?" + *query_;
    if (fragment_) text += "#" + *fragment_;
    return text;
}

}  // namespace glyphlens::url
