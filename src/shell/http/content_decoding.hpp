#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphlens::http {

class Inflater;

// Undoes the gzip and deflate codings that a response's `content-encoding` names, as its body
// arrives. The shell decodes them itself rather than leaving it to curl, which takes a compressed
// stream that breaks off for a whole one and answers what came of it as the body.
class ContentDecoding {
public:
    // Takes what the decoded bytes give; false stops the decoding (the body is full, say).
    using Sink = std::function<bool(std::string_view)>;

    // Takes the body as it comes.
    ContentDecoding();
    // The codings named by the response's `content-encoding` values, in order ("identity" counts
    // for none). A coding the shell cannot undo, or too many, fail the first byte of the body.
    static ContentDecoding of(const std::vector<std::pair<std::string, std::string>>& headers);

    ContentDecoding(ContentDecoding&&) noexcept;
    ContentDecoding& operator=(ContentDecoding&&) noexcept;
    ~ContentDecoding();

    // Whether the body is taken as it comes.
    [[nodiscard]] bool none() const { return layers_.empty() && refusal_.empty(); }

    // Decodes the next bytes of the body into `sink`. False when the sink stopped or the bytes do
    // not decode; then `failure` holds the client error for the second, and is empty for the first.
    bool add(std::string_view bytes, const Sink& sink);

    // Once the body has ended: the client error when a stream of it had begun and did not end.
    [[nodiscard]] std::string finish() const;

    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    bool feed(std::size_t layer, std::string_view bytes, const Sink& sink);

    // The coding applied last, which is undone first, comes first.
    std::vector<std::unique_ptr<Inflater>> layers_;
    std::string refusal_;  // why no byte of the body decodes
    std::string failure_;
};

}  // namespace glyphlens::http
