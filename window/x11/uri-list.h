#pragma once

// The text forms of dropped files and links: text/uri-list (one URL a line,
// "#" comments) and text/x-moz-url (a URL line, then a title line, and so
// on), with the URL parsing and the conversion of file URLs to local paths
// that a drop needs. Only URLs without a host, or with the host
// "localhost", name local files; the path is percent-decoded exactly.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace window::x11 {

// A URL after the parsing rules of the URL standard, as far as a drop needs
// them: the scheme in lower case, the host when there is an authority, and
// the path with its dot segments resolved (still percent-encoded).
struct ParsedUrl {
  std::string scheme;
  std::optional<std::string> host;
  std::string path;
  std::string text;  // the URL as given, trimmed
};

// Fails with "relative URL without a base" when the text has no scheme.
errors::Result<ParsedUrl> parse_url(std::string_view text);
// The local path of a URL without a host or with the host "localhost";
// "the URL names a file on another host" otherwise.
errors::Result<std::string> file_url_to_path(const ParsedUrl& url);

// The lines of a drop value: split at line feeds, a carriage return before a
// line feed removed, no empty last line after a final line feed.
std::vector<std::string> drop_lines(std::string_view text);
// The local path of one uri-list line; none for comments, blank lines and
// lines that are not local file URLs (those are logged).
std::optional<std::string> parse_uri_list_line(std::string_view line);
// The URLs of the even lines of a text/x-moz-url value; the title lines are
// not parsed, lines that are not URLs are logged and left out.
std::vector<std::string> parse_moz_url_lines(std::string_view text);

}  // namespace window::x11
