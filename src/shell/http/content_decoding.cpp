#include "http/content_decoding.hpp"

#include "text/ascii_case.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace glyphlens::http {

enum class Coding { gzip, deflate };

// One zlib stream of the body, from its first byte to its end.
class Inflater {
public:
    explicit Inflater(Coding coding) : coding_(coding) {}
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() {
        if (started_) inflateEnd(&stream_);
    }

    // False when the sink stopped, or with `failure` set when the bytes do not decode. What follows
    // the end of the stream is not part of it and is passed over.
    bool add(std::string_view bytes, const ContentDecoding::Sink& sink, std::string& failure) {
        if (ended_ || bytes.empty()) return true;
        begun_ = true;
        if (started_) return inflate(bytes, sink, failure);
        // Servers send "deflate" in zlib's format, as it should be, or as a bare stream; its first two
        // bytes tell which.
        if (coding_ == Coding::deflate && sniffed_.size() + bytes.size() < 2) {
            sniffed_ += bytes;
            return true;
        }
        const std::string whole = sniffed_ + std::string(bytes);
        sniffed_.clear();
        const int windowBits = coding_ == Coding::gzip ? MAX_WBITS + 32 : zlibHeader(whole) ? MAX_WBITS : -MAX_WBITS;
        if (inflateInit2(&stream_, windowBits) != Z_OK) {
            failure = "out of memory";
            return false;
        }
        started_ = true;
        return inflate(whole, sink, failure);
    }

    // Whether bytes of the stream came and its end did not.
    [[nodiscard]] bool brokeOff() const { return begun_ && !ended_; }

private:
    static bool zlibHeader(std::string_view bytes) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
    }

    bool inflate(std::string_view bytes, const ContentDecoding::Sink& sink, std::string& failure) {
        std::array<unsigned char, 16 * 1024> out;
        // zlib counts its input in unsigned ints; a piece at a time keeps any length within them.
        constexpr std::size_t longestPiece = 1 << 20;
        while (!bytes.empty() && !ended_) {
            const std::string_view piece = bytes.substr(0, longestPiece);
            bytes.remove_prefix(piece.size());
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            stream_.avail_in = static_cast<uInt>(piece.size());
            for (;;) {
                stream_.next_out = out.data();
                stream_.avail_out = static_cast<uInt>(out.size());
                const int result = ::inflate(&stream_, Z_NO_FLUSH);
                const std::size_t produced = out.size() - stream_.avail_out;
                if (produced > 0 && !sink({reinterpret_cast<const char*>(out.data()), produced})) return false;
                if (result == Z_STREAM_END) {
                    ended_ = true;
                    break;
                }
                // No progress without more input.
                if (result == Z_BUF_ERROR) break;
                if (result != Z_OK) {
                    failure = stream_.msg != nullptr ? stream_.msg : zError(result);
                    return false;
                }
                if (stream_.avail_in == 0 && stream_.avail_out != 0) break;
            }
        }
        stream_.next_in = nullptr;
        stream_.avail_in = 0;
        return true;
    }

    Coding coding_;
    z_stream stream_{};
    bool started_ = false;
    bool begun_ = false;
    bool ended_ = false;
    std::string sniffed_;  // the first byte of a deflate stream, until the second comes
};

namespace {

// As curl held them: more codings than this are no real server's, and each costs a window of memory.
constexpr std::size_t mostCodings = 5;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

ContentDecoding::ContentDecoding() = default;
ContentDecoding::ContentDecoding(ContentDecoding&&) noexcept = default;
ContentDecoding& ContentDecoding::operator=(ContentDecoding&&) noexcept = default;
ContentDecoding::~ContentDecoding() = default;

ContentDecoding ContentDecoding::of(const std::vector<std::pair<std::string, std::string>>& headers) {
    ContentDecoding decoding;
    for (const auto& [name, value] : headers) {
        if (name != "content-encoding") continue;
        std::string_view rest = value;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string coding = lowerAscii(trimmed(rest.substr(0, comma)));
            rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
            if (coding.empty() || coding == "identity") continue;
            if (coding != "gzip" && coding != "x-gzip" && coding != "deflate") {
                decoding.refusal_ = "Io Error: unsupported content encoding: " + coding;
                return decoding;
            }
            if (decoding.layers_.size() == mostCodings) {
                decoding.refusal_ = "Io Error: more than " + std::to_string(mostCodings) + " content encodings";
                return decoding;
            }
            decoding.layers_.push_back(std::make_unique<Inflater>(coding == "deflate" ? Coding::deflate : Coding::gzip));
        }
    }
    std::ranges::reverse(decoding.layers_);
    return decoding;
}

bool ContentDecoding::add(std::string_view bytes, const Sink& sink) {
    if (!refusal_.empty()) {
        failure_ = refusal_;
        return false;
    }
    return feed(0, bytes, sink);
}

bool ContentDecoding::feed(std::size_t layer, std::string_view bytes, const Sink& sink) {
    if (layer == layers_.size()) return sink(bytes);
    std::string failure;
    const bool fed = layers_[layer]->add(
        bytes, [&](std::string_view decoded) { return feed(layer + 1, decoded, sink); }, failure);
    if (!fed && failure_.empty() && !failure.empty()) failure_ = "Io Error: " + failure;
    return fed;
}

std::string ContentDecoding::finish() const {
    const bool brokeOff = std::ranges::any_of(layers_, [](const auto& layer) { return layer->brokeOff(); });
    return brokeOff ? "Io Error: unexpected end of file" : "";
}

}  // namespace glyphlens::http
