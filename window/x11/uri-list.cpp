/*
 * Turns dropped text into local paths or link URLs. A uri-list line passes through parse_url and
 * then file_url_to_path, while parse_moz_url_lines splits its value with drop_lines and needs only
 * parse_url. Percent escapes in the path stay encoded until file_url_to_path, after dot segments
 * are resolved. Failures travel up as errors::Result to the two line parsers, which log them and
 * give nothing for that line.
 */
#include "window/x11/uri-list.h"

#include "logging/log.h"
#include "window/log-targets.h"

namespace window::x11 {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

// Leading and trailing C0 controls and spaces go, as URL parsing does.
std::string_view trim_controls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
  return s;
}

// Unicode white space at either end, for the blank-line test.
bool is_blank(std::string_view s) {
  // The multi-byte cases are the UTF-8 forms of Unicode spaces. substr only shortens near the end
  // of the text, so a cut sequence matches none of them and the line counts as not blank.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
      ++i;
    } else if (s.substr(i, 2) == "\xC2\x85" || s.substr(i, 2) == "\xC2\xA0") {
      i += 2;
    } else if (s.substr(i, 3) == "\xE1\x9A\x80" || s.substr(i, 3) == "\xE2\x80\xA8" ||
               s.substr(i, 3) == "\xE2\x80\xA9" || s.substr(i, 3) == "\xE2\x80\xAF" ||
               s.substr(i, 3) == "\xE2\x81\x9F" || s.substr(i, 3) == "\xE3\x80\x80" ||
               (s.substr(i, 2) == "\xE2\x80" && i + 2 < s.size() &&
                static_cast<unsigned char>(s[i + 2]) <= 0x8A)) {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// An encoded dot counts as a dot here, so "%2e" in either case can't slip past the resolving.
bool is_single_dot(std::string_view segment) {
  return segment == "." || lower_text(segment) == "%2e";
}
bool is_double_dot(std::string_view segment) {
  const std::string s = lower_text(segment);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes once, left to right: "%2541" gives "%41", not "A". A "%" without two hex digits after it
// is kept as it is, so "%4" and "%zz" come out unchanged.
std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The path with "." and ".." segments resolved; backslashes count as
// slashes, as they do for special schemes.
std::string resolve_dot_segments(std::string_view path, bool special) {
  std::vector<std::string> segments;
  std::string current;
  // A dot segment in last place leaves an empty segment, which keeps the final slash: "/a/b/.."
  // becomes "/a/", while "/a/b/../c" becomes "/a/c". A ".." with nothing left to drop is ignored,
  // so the path can't climb above the root.
  auto finish_segment = [&](bool last) {
    if (is_double_dot(current)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(current)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(current);
    }
    current.clear();
  };
  // The path starts with its first slash.
  std::string_view rest = path.substr(1);
  for (const char c : rest) {
    if (c == '/' || (special && c == '\\')) {
      finish_segment(false);
    } else {
      current += c;
    }
  }
  // The last segment has no slash after it to finish it, so it is finished here, even when empty:
  // "/a/" keeps its slash.
  finish_segment(true);
  std::string out;
  for (const std::string& s : segments) out += "/" + s;
  return out.empty() ? "/" : out;
}

}  // namespace

errors::Result<ParsedUrl> parse_url(std::string_view input) {
  std::string_view text = trim_controls(input);
  std::size_t colon = 0;
  if (text.empty() || !is_alpha(text[0])) return errors::fail("relative URL without a base");
  while (colon < text.size() && (is_alpha(text[colon]) || is_digit(text[colon]) ||
                                 text[colon] == '+' || text[colon] == '-' || text[colon] == '.')) {
    ++colon;
  }
  if (colon == text.size() || text[colon] != ':')
    return errors::fail("relative URL without a base");
  ParsedUrl url;
  url.text = std::string(text);
  url.scheme = lower_text(text.substr(0, colon));
  const bool special = url.scheme == "file" || url.scheme == "http" || url.scheme == "https" ||
                       url.scheme == "ftp" || url.scheme == "ws" || url.scheme == "wss";
  std::string_view rest = text.substr(colon + 1);
  // The query and the fragment are no part of a path.
  rest = rest.substr(0, std::min(rest.find('?'), rest.find('#')));
  auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };
  if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
    rest.remove_prefix(2);
    std::size_t end = 0;
    while (end < rest.size() && !is_slash(rest[end])) ++end;
    std::string host = lower_text(percent_decode(rest.substr(0, end)));
    if (host.find_first_of(" <>^|") != std::string::npos)
      return errors::fail("invalid domain character");
    rest.remove_prefix(end);
    // A file URL's "localhost" is no host at all.
    if (url.scheme == "file" && host == "localhost") host.clear();
    url.host = std::move(host);
  }
  if (rest.empty()) {
    url.path = url.host || special ? "/" : "";
  } else if (is_slash(rest[0])) {
    url.path = resolve_dot_segments(rest, special);
  } else {
    url.path = std::string(rest);  // an opaque path (mailto:...)
  }
  return url;
}

errors::Result<std::string> file_url_to_path(const ParsedUrl& url) {
  if (url.host && !url.host->empty() && *url.host != "localhost") {
    return errors::fail("the URL names a file on another host");
  }
  // Opaque paths, such as that of "mailto:...", end here.
  if (url.path.empty() || url.path[0] != '/') return errors::fail("the URL has no absolute path");
  std::string path;
  std::size_t start = 1;
  // The <= lets a last empty segment through: for "/a/" the third round starts at 3, the size, and
  // adds the final slash. The path "/" gives "/" the same way.
  while (start <= url.path.size()) {
    std::size_t end = url.path.find('/', start);
    if (end == std::string::npos) end = url.path.size();
    path += "/" + percent_decode(std::string_view(url.path).substr(start, end - start));
    start = end + 1;
  }
  return path;
}

std::vector<std::string> drop_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // Without a line feed, end is npos and substr takes all the rest.
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::string> parse_uri_list_line(std::string_view line) {
  // Tested before parsing, so that comments and blank lines are not logged as errors. Only a "#"
  // in the first column makes a comment.
  if (line.starts_with("#") || is_blank(line)) return std::nullopt;
  // Dropped text is no business of the log: only its length is shown.
  auto url = parse_url(line);
  if (!url) {
    logging::error(kX11WindowLogTarget, "Error parsing dropped file line <{} bytes> as url: {}",
                   line.size(), url.error().to_string());
    return std::nullopt;
  }
  auto path = file_url_to_path(*url);
  if (!path) {
    logging::error(kX11WindowLogTarget,
                   "Error converting url <{} bytes> from line <{} bytes> to pathbuf: {}",
                   url->text.size(), line.size(), path.error().to_string());
    return std::nullopt;
  }
  return *path;
}

std::vector<std::string> parse_moz_url_lines(std::string_view text) {
  std::vector<std::string> urls;
  const std::vector<std::string> lines = drop_lines(text);
  // Steps by two even after a failed URL, so titles are never taken for URLs. This relies on
  // drop_lines keeping empty lines, as an empty title still fills its place.
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    auto url = parse_url(lines[i]);
    if (!url) {
      logging::error(kX11WindowLogTarget, "Error parsing dropped file line <{} bytes> as url: {}",
                     lines[i].size(), url.error().to_string());
      continue;
    }
    urls.push_back(url->text);
  }
  return urls;
}

}  // namespace window::x11
