// Parsing of the glyph table notation into lists that are never freed.

#include "gui/custom-glyph/poly-notation.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace gui::custom_glyph {
namespace {

// Owns every list handed out; a deque never moves its elements, and the
// vectors are not changed once stored.
struct Storage {
  std::mutex mutex;
  std::deque<std::vector<PathCommand>> paths;
  std::deque<std::vector<Poly>> polys;
};

Storage& storage() {
  static Storage* const instance = new Storage;  // never destroyed: spans outlive statics
  return *instance;
}

[[noreturn]] void malformed(std::string_view notation, std::string_view why) {
  std::fprintf(stderr, "built-in glyph table: %.*s in \"%.*s\"\n", static_cast<int>(why.size()),
               why.data(), static_cast<int>(notation.size()), notation.data());
  std::abort();
}

std::int8_t parse_int(std::string_view text, std::string_view notation) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < -128 || value > 127) {
    malformed(notation, "bad number");
  }
  return static_cast<std::int8_t>(value);
}

// "n/d" into its two numbers.
std::pair<std::int8_t, std::int8_t> parse_fraction(std::string_view text,
                                                   std::string_view notation) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) malformed(notation, "fraction without '/'");
  return {parse_int(text.substr(0, slash), notation), parse_int(text.substr(slash + 1), notation)};
}

CellCoord parse_coord(std::string_view text, std::string_view notation) {
  if (text == "0") return CellCoord::zero();
  if (text == "1") return CellCoord::one();
  if (text == "S0") return CellCoord::square_zero();
  if (text == "S1") return CellCoord::square_one();
  if (text.starts_with('S')) {
    auto [n, d] = parse_fraction(text.substr(1), notation);
    return CellCoord::square_frac(n, d);
  }
  // The sign of an offset follows the fraction; a leading '-' is the
  // numerator's.
  const auto offset_at = text.find_first_of("+-", 1);
  if (offset_at == std::string_view::npos) {
    auto [n, d] = parse_fraction(text, notation);
    return CellCoord::frac(n, d);
  }
  auto [n, d] = parse_fraction(text.substr(0, offset_at), notation);
  const int sign = text[offset_at] == '-' ? -1 : 1;
  std::string_view offset = text.substr(offset_at + 1);
  const auto u = offset.find('u');
  if (u == std::string_view::npos) malformed(notation, "offset without 'u'");
  if (u + 1 < offset.size()) {  // "u/k"
    if (u != 0 || offset[u + 1] != '/') malformed(notation, "bad offset");
    const int k = parse_int(offset.substr(u + 2), notation);
    return CellCoord::frac_offset(n, d,
                                  {WidthAdjust::Kind::Div, static_cast<std::int8_t>(sign * k)});
  }
  const int k = u == 0 ? 1 : parse_int(offset.substr(0, u), notation);
  return CellCoord::frac_offset(n, d, {WidthAdjust::Kind::Mul, static_cast<std::int8_t>(sign * k)});
}

std::pair<CellCoord, CellCoord> parse_point(std::string_view text, std::string_view notation) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) malformed(notation, "point without ','");
  return {parse_coord(text.substr(0, comma), notation),
          parse_coord(text.substr(comma + 1), notation)};
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    const auto end = std::min(text.find(' ', at), text.size());
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

std::vector<PathCommand> parse_path(std::string_view path, std::string_view notation) {
  std::vector<PathCommand> commands;
  const auto tokens = words(path);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto need = [&](std::size_t count) {
      if (i + count >= tokens.size()) malformed(notation, "command without its points");
    };
    if (tokens[i] == "Z") {
      commands.push_back(PathCommand::close());
    } else if (tokens[i] == "M" || tokens[i] == "L") {
      need(1);
      auto [x, y] = parse_point(tokens[i + 1], notation);
      commands.push_back(tokens[i] == "M" ? PathCommand::move_to(x, y)
                                          : PathCommand::line_to(x, y));
      i += 1;
    } else if (tokens[i] == "Q") {
      need(2);
      auto [cx, cy] = parse_point(tokens[i + 1], notation);
      auto [x, y] = parse_point(tokens[i + 2], notation);
      commands.push_back(PathCommand::quad_to(cx, cy, x, y));
      i += 2;
    } else {
      malformed(notation, "unknown command");
    }
  }
  if (commands.empty()) malformed(notation, "empty path");
  return commands;
}

PaintStyle parse_style(std::string_view word, std::string_view notation) {
  if (word == "fill") return PaintStyle::Fill;
  if (word == "light" || word == "outline") return PaintStyle::Outline;
  if (word == "heavy") return PaintStyle::OutlineHeavy;
  if (word == "thin") return PaintStyle::OutlineThin;
  if (word == "alpha") return PaintStyle::OutlineAlpha;
  malformed(notation, "unknown style");
}

std::span<const PathCommand> keep_path(std::vector<PathCommand> commands) {
  auto& store = storage();
  std::lock_guard lock(store.mutex);
  return store.paths.emplace_back(std::move(commands));
}

}  // namespace

std::span<const PathCommand> static_path(std::string_view path) {
  return keep_path(parse_path(path, path));
}

std::span<const PathCommand> static_path(std::span<const PathCommand> commands) {
  return keep_path({commands.begin(), commands.end()});
}

std::span<const Poly> static_polys(std::span<const Poly> polys) {
  auto& store = storage();
  std::lock_guard lock(store.mutex);
  return store.polys.emplace_back(polys.begin(), polys.end());
}

std::span<const Poly> static_polys(std::string_view notation) {
  std::vector<Poly> polys;
  std::size_t at = 0;
  while (at <= notation.size()) {
    const auto end = std::min(notation.find('|', at), notation.size());
    const std::string_view record = notation.substr(at, end - at);
    const auto colon = record.find(':');
    if (colon == std::string_view::npos) malformed(notation, "record without a style");
    const auto style_words = words(record.substr(0, colon));
    if (style_words.size() != 1) malformed(notation, "record without a style");
    polys.push_back(Poly{.path = keep_path(parse_path(record.substr(colon + 1), notation)),
                         .intensity = ShadeLevel::Full,
                         .style = parse_style(style_words.front(), notation)});
    at = end + 1;
  }
  return static_polys(std::span<const Poly>(polys));
}

}  // namespace gui::custom_glyph
