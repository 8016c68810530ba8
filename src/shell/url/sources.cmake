# The URL parser's sources, from the repository root. The program's core and the fuzz build both
# take them from here; the parser also needs text/percent_decode.cpp and text/utf8.cpp.
set(URL_PARSER_SOURCES
  src/shell/text/code_points.cpp
  src/shell/url/bidi_rule.cpp
  src/shell/url/domain_to_ascii.cpp
  src/shell/url/host.cpp
  src/shell/url/idna_tables.cpp
  src/shell/url/idna_tables_lookup.cpp
  src/shell/url/ipv4_address.cpp
  src/shell/url/ipv6_address.cpp
  src/shell/url/nfc.cpp
  src/shell/url/percent_encode.cpp
  src/shell/url/punycode.cpp
  src/shell/url/url.cpp
  src/shell/url/url_parse_error.cpp
  src/shell/url/url_parser.cpp)
