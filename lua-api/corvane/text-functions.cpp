// Shell quoting and splitting, UTF-16 decoding and line splitting.

#include "lua-api/corvane/text-functions.h"

#include <fmt/format.h>

#include "utf8/encode.h"

namespace lua_api {

namespace {

bool is_plain_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("+-./:@]_").find(c) != std::string_view::npos;
}

}  // namespace

errors::Result<std::string> shell_quote_arg(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    return errors::fail("cannot shell-quote string containing nul byte");
  }
  if (text.empty()) return std::string("''");
  bool plain = text.front() != '^';
  for (char c : text) plain = plain && is_plain_char(c);
  if (plain) return std::string(text);
  // Runs without a single quote go in single quotes, where nothing is
  // special; runs of single quotes go in double quotes.
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    if (text[i] == '\'') {
      while (end < text.size() && text[end] == '\'') ++end;
      out += '"';
      out.append(text.substr(i, end - i));
      out += '"';
    } else {
      while (end < text.size() && text[end] != '\'') ++end;
      out += '\'';
      out.append(text.substr(i, end - i));
      out += '\'';
    }
    i = end;
  }
  return out;
}

errors::Result<std::string> shell_join_args(const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto quoted = shell_quote_arg(args[i]);
    if (!quoted) return quoted;
    if (i > 0) out += ' ';
    out += *quoted;
  }
  return out;
}

errors::Result<std::vector<std::string>> shell_split(std::string_view text) {
  auto fail = [&] { return errors::failf("cannot tokenize `{}` using posix shell rules", text); };
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  std::size_t i = 0;
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (i < text.size()) {
    const char c = text[i];
    if (is_blank(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      ++i;
    } else if (c == '#' && !in_word) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '\\') {
      if (i + 1 >= text.size()) return fail();
      if (text[i + 1] != '\n') {
        word += text[i + 1];
        in_word = true;
      }
      i += 2;
    } else if (c == '\'') {
      const std::size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) return fail();
      word.append(text.substr(i + 1, close - i - 1));
      in_word = true;
      i = close + 1;
    } else if (c == '"') {
      in_word = true;
      ++i;
      for (;;) {
        if (i >= text.size()) return fail();
        const char d = text[i];
        if (d == '"') {
          ++i;
          break;
        }
        if (d == '\\' && i + 1 < text.size() &&
            std::string_view("$`\"\\\n").find(text[i + 1]) != std::string_view::npos) {
          if (text[i + 1] != '\n') word += text[i + 1];
          i += 2;
          continue;
        }
        word += d;
        ++i;
      }
    } else {
      word += c;
      in_word = true;
      ++i;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

errors::Result<std::string> utf16_to_utf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return errors::fail("input data has odd length, cannot be utf16");
  std::string out;
  out.reserve(bytes.size());
  auto unit_at = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char16_t unit = unit_at(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF)
      return errors::fail("invalid utf-16: lone surrogate found");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return errors::fail("invalid utf-16: lone surrogate found");
      const char16_t low = unit_at(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return errors::fail("invalid utf-16: lone surrogate found");
      utf8::append(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
      i += 2;
      continue;
    }
    utf8::append(out, unit);
  }
  return out;
}

std::vector<std::string> split_by_newlines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

}  // namespace lua_api
