/*
 * Checks how a media type is chosen for served bytes. A table of body, path and expected type is
 * run through mimeTypeFor. The cases expect content signatures to be tried first, with a .svg path
 * overriding any signature, and the path's extension to be used only when no signature matches. A
 * second test pins that sniffContentType gives no value for plain, empty or whitespace-only text,
 * which is what leaves those bodies to the extension table.
 */
#include "assets/content_sniffer.hpp"
#include "assets/mime_type.hpp"

#include <gtest/gtest.h>

namespace glyphlens {
namespace {

// Copies the view's full length into the vector, so zero bytes inside a view are kept rather than
// ending it.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(MimeTypeFor, SniffsFirstThenAsksTheExtension) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view body;
        std::string_view path;
        // The last rows end in text/html: an upper-case extension, one not in the table, a double
        // extension like a.tar.gz and a dot that sits only in a folder name.
        std::string_view mediaType;
    } cases[] = {
        // Signatures win over any extension but ".svg".
        {"<!DOCTYPE html><html>", "index.html", "text/html"},
        {"<!doctype HTML>", "page.js", "text/html"},
        {" \t\r\n\f<html>", "x.css", "text/html"},
        {"<p>", "x", "text/html"},
        {"<!-- note -->", "x.json", "text/html"},
        {"<!DOCTYPE html>", "x.svg", "image/svg+xml"},
        {"\x89PNG\r\n\x1A\n...."sv, "logo.png", "image/png"},
        {"\x89PNG\r\n\x1A\n...."sv, "logo.svg", "image/svg+xml"},
        {"wOF2\x00\x01\x00\x00"sv, "LatoLatin-Regular.woff2", "application/font-woff"},
        {"wOFF\x00\x01\x00\x00"sv, "font.woff", "application/font-woff"},
        {"GIF89a", "x.js", "image/gif"},
        {"\xFF\xD8\xFF\xE0"sv, "x", "image/jpeg"},
        {"RIFF\x10\x00\x00\x00WEBPVP8 "sv, "x", "image/webp"},
        {"%PDF-1.7", "x", "application/pdf"},
        {"<?xml version=\"1.0\"?>", "x.svg", "image/svg+xml"},
        // A pattern must end at a tag-terminating byte.
        {"<htmlx>", "x.js", "text/javascript"},
        {"<html", "x.css", "text/css"},
        {"<a-b>", "x.csv", "text/csv"},
        // No signature: the extension table, case-sensitive, "text/html" for anything else.
        {"export const a = 1;", "index.c3d938dd.js", "text/javascript"},
        {"import a from 'b'", "x.mjs", "text/javascript"},
        {"body{color:red}", "index.76c76df5.css", "text/css"},
        {"{}", "x.json", "application/json"},
        {"{}", "x.jsonld", "application/ld+json"},
        {"a,b", "x.csv", "text/csv"},
        {"....", "favicon.ico", "image/vnd.microsoft.icon"},
        {"{\\rtf1", "x.rtf", "application/rtf"},
        {"....", "clip.mp4", "video/mp4"},
        {"....", "blob.bin", "application/octet-stream"},
        {"body{}", "X.CSS", "text/html"},
        {"....", "x.txt", "text/html"},
        {"....", "noextension", "text/html"},
        {"....", "", "text/html"},
        {"", "x.js", "text/javascript"},
        {"....", "a.tar.gz", "text/html"},
        {"....", "dir.v2/file", "text/html"},
    };
    for (const auto& c : cases) {
        // The failure message names the path, which finds the row in the table even when the body
        // bytes would not print readably.
        EXPECT_EQ(mimeTypeFor(bytes(c.body), c.path), c.mediaType) << '"' << c.path << '"';
    }
}

// An absent value is expected here, not some text type, which matches the table rows where such
// bodies take their type from the extension.
TEST(SniffContentType, NamesNothingForPlainText) {
    EXPECT_FALSE(sniffContentType(bytes("hello")).has_value());
    EXPECT_FALSE(sniffContentType(bytes("")).has_value());
    EXPECT_FALSE(sniffContentType(bytes("   ")).has_value());
}

}  // namespace
}  // namespace glyphlens
