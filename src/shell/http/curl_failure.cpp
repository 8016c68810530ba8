#include "http/curl_failure.hpp"

#include <array>
#include <system_error>

namespace glyphlens::http {
namespace {

enum class Family { io, tls, http, invalidResponse };

enum class Cause {
    curlText,    // curl's error buffer: the TLS layer's or the resolver's own words
    systemText,  // the operating system's text for the socket error, as a failed read or connect gives
    fixed,       // the row's own detail
};

// Where in the transfer a row applies.
enum class Stage {
    any,
    connecting,   // while the connection is made, under the connect time-out
    readingHead,  // once the response has begun to arrive, before its head is whole
};

struct Row {
    CURLcode code;
    std::string_view errorTextHas;  // the row applies only when curl's text holds this; empty: always
    Stage stage;
    Family family;
    Cause cause;
    std::string_view detail;
};

constexpr Row io(CURLcode code, Cause cause = Cause::curlText) {
    return {code, {}, Stage::any, Family::io, cause, {}};
}
constexpr Row tls(CURLcode code) {
    return {code, {}, Stage::any, Family::tls, Cause::curlText, {}};
}
constexpr Row http(CURLcode code) {
    return {code, {}, Stage::any, Family::http, Cause::curlText, {}};
}
constexpr Row invalid(CURLcode code, std::string_view errorTextHas, std::string_view detail) {
    return {code, errorTextHas, Stage::any, Family::invalidResponse, Cause::fixed, detail};
}

// Every CURLcode that an HTTP transfer can end with, first match winning. curl reports some
// protocol faults of the peer as transport errors; their rows look at curl's text and stand first.
// Codes not listed (those of other protocols) take the fallback after the table.
constexpr std::array rows = {
    Row{CURLE_OPERATION_TIMEDOUT, {}, Stage::connecting, Family::io, Cause::fixed, "connection timed out"},
    Row{CURLE_WEIRD_SERVER_REPLY, "Nul byte", Stage::any, Family::http, Cause::fixed, "failed to parse header value"},
    invalid(CURLE_WEIRD_SERVER_REPLY, "Content-Length", "invalid content length"),
    invalid(CURLE_WEIRD_SERVER_REPLY, "without colon", "invalid header"),
    invalid(CURLE_WEIRD_SERVER_REPLY, {}, "invalid status line"),
    invalid(CURLE_UNSUPPORTED_PROTOCOL, "response code", "invalid status code"),
    invalid(CURLE_UNSUPPORTED_PROTOCOL, {}, "invalid status line"),
    invalid(CURLE_GOT_NOTHING, {}, "invalid status line"),
    invalid(CURLE_RECV_ERROR, "hexadecimal", "invalid chunk size"),
    invalid(CURLE_RECV_ERROR, "chunked-encoding", "invalid chunk"),
    invalid(CURLE_OUT_OF_MEMORY, "header", "invalid header"),
    // curl 7.88 ends a transfer whose head line outgrows its buffer for one (100 KiB) as out of
    // memory, with no text to tell it from a failed allocation. While the head arrives, that buffer
    // is what curl grows, and a peer sending a line too long is far likelier than a system short of
    // a few kilobytes; elsewhere the code keeps its own meaning.
    Row{CURLE_OUT_OF_MEMORY, {}, Stage::readingHead, Family::invalidResponse, Cause::fixed, "invalid header"},
    // The head as a whole past curl's bound for it (300 KiB), which curl reports as a failed read.
    invalid(CURLE_RECV_ERROR, "Too large response headers", "invalid header"),
    io(CURLE_COULDNT_CONNECT, Cause::systemText),
    io(CURLE_SEND_ERROR, Cause::systemText),
    io(CURLE_RECV_ERROR, Cause::systemText),
    io(CURLE_COULDNT_RESOLVE_PROXY),
    io(CURLE_COULDNT_RESOLVE_HOST),
    io(CURLE_PARTIAL_FILE),
    io(CURLE_WRITE_ERROR),
    io(CURLE_UPLOAD_FAILED),
    io(CURLE_READ_ERROR),
    io(CURLE_OUT_OF_MEMORY),
    io(CURLE_OPERATION_TIMEDOUT),
    io(CURLE_INTERFACE_FAILED),
    io(CURLE_SEND_FAIL_REWIND),
    io(CURLE_AGAIN),
    io(CURLE_NO_CONNECTION_AVAILABLE),
    io(CURLE_UNRECOVERABLE_POLL),
    io(CURLE_FILESIZE_EXCEEDED),
    io(CURLE_BAD_CONTENT_ENCODING),
    io(CURLE_ABORTED_BY_CALLBACK),
    io(CURLE_PROXY),
    tls(CURLE_SSL_CONNECT_ERROR),
    tls(CURLE_SSL_ENGINE_NOTFOUND),
    tls(CURLE_SSL_ENGINE_SETFAILED),
    tls(CURLE_SSL_ENGINE_INITFAILED),
    tls(CURLE_SSL_CERTPROBLEM),
    tls(CURLE_SSL_CIPHER),
    tls(CURLE_PEER_FAILED_VERIFICATION),
    tls(CURLE_USE_SSL_FAILED),
    tls(CURLE_SSL_CACERT_BADFILE),
    tls(CURLE_SSL_SHUTDOWN_FAILED),
    tls(CURLE_SSL_CRL_BADFILE),
    tls(CURLE_SSL_ISSUER_ERROR),
    tls(CURLE_SSL_PINNEDPUBKEYNOTMATCH),
    tls(CURLE_SSL_INVALIDCERTSTATUS),
    tls(CURLE_SSL_CLIENTCERT),
    http(CURLE_FAILED_INIT),
    http(CURLE_URL_MALFORMAT),
    http(CURLE_NOT_BUILT_IN),
    http(CURLE_HTTP2),
    http(CURLE_HTTP2_STREAM),
    http(CURLE_HTTP3),
    http(CURLE_QUIC_CONNECT_ERROR),
    http(CURLE_HTTP_RETURNED_ERROR),
    http(CURLE_RANGE_ERROR),
    http(CURLE_HTTP_POST_ERROR),
    http(CURLE_BAD_FUNCTION_ARGUMENT),
    http(CURLE_FUNCTION_NOT_FOUND),
    http(CURLE_UNKNOWN_OPTION),
    http(CURLE_SETOPT_OPTION_SYNTAX),
    http(CURLE_RECURSIVE_API_CALL),
    http(CURLE_TOO_MANY_REDIRECTS),
    http(CURLE_AUTH_ERROR),
};
constexpr Row fallback = io(CURLE_OK);

std::string_view prefix(Family family) {
    switch (family) {
        case Family::io:
            return "Io Error: ";
        case Family::tls:
            return "Tls Error: ";
        case Family::http:
            return "Http Error: ";
        case Family::invalidResponse:
            return "InvalidResponse: ";
    }
    return "Io Error: ";
}

bool inStage(Stage stage, const CurlFailure& failure) {
    switch (stage) {
        case Stage::any:
            return true;
        case Stage::connecting:
            return failure.connecting;
        case Stage::readingHead:
            return failure.readingHead;
    }
    return false;
}

bool applies(const Row& row, const CurlFailure& failure) {
    return row.code == failure.code && inStage(row.stage, failure) &&
           (row.errorTextHas.empty() || failure.errorText.find(row.errorTextHas) != std::string_view::npos);
}

}  // namespace

std::string clientError(const CurlFailure& failure) {
    const Row* row = &fallback;
    for (const Row& candidate : rows) {
        if (applies(candidate, failure)) {
            row = &candidate;
            break;
        }
    }
    const std::string curlText(failure.errorText.empty() ? curl_easy_strerror(failure.code) : failure.errorText);
    std::string text(prefix(row->family));
    switch (row->cause) {
        case Cause::fixed:
            text += row->detail;
            break;
        case Cause::systemText:
            text += failure.systemError != 0
                        ? std::error_code(static_cast<int>(failure.systemError), std::generic_category()).message()
                        : curlText;
            break;
        case Cause::curlText:
            text += curlText;
            break;
    }
    return text;
}

}  // namespace glyphlens::http
