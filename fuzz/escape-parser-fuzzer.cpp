// Feeds arbitrary bytes to the escape parser: in one piece, in pieces chosen
// by the input, and through every entry point. Besides the sanitizers'
// findings, it stops when the way the bytes were cut changes the actions.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cell/cell-attributes.h"
#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "escape-parser/parser/status-text-sink.h"
#include "test-support/escape-parser/normalised-actions.h"

namespace {

using escape_parser::Action;
using escape_parser::CollectingActor;
using escape_parser::Parser;
using escape_parser::testing::normalised;

[[noreturn]] void report_difference(const std::vector<Action>& a, const std::vector<Action>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  std::fprintf(stderr, "actions differ at %zu of %zu/%zu:\n  %s\n  %s\n", i, a.size(), b.size(),
               i < a.size() ? a[i].debug_string().c_str() : "(end)",
               i < b.size() ? b[i].debug_string().c_str() : "(end)");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the piece sizes; the rest is the output.
  const std::uint8_t seed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  Parser whole_parser;
  std::vector<Action> whole;
  whole_parser.parse_into(bytes, whole);
  for (const Action& a : whole) (void)a.debug_string();
  whole = normalised(std::move(whole));

  Parser piece_parser;
  CollectingActor pieces;
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t at = 0; at < bytes.size();) {
    state = state * 1103515245u + 12345u;
    const std::size_t n = seed % 4 == 0 ? 1 : 1 + (state >> 16) % (seed % 4 == 1 ? 7 : 97);
    const std::string_view piece = bytes.substr(at, n);
    piece_parser.parse(piece, pieces);
    at += piece.size();
  }
  const std::vector<Action> chunked = normalised(pieces.take());
  if (!(whole == chunked)) report_difference(whole, chunked);

  // The first-action form, consumed to the end.
  Parser first_parser;
  for (std::string_view rest = bytes; !rest.empty();) {
    auto first = first_parser.parse_first(rest);
    if (!first) break;
    if (first->consumed == 0 || first->consumed > rest.size()) std::abort();
    rest.remove_prefix(first->consumed);
  }

  (void)escape_parser::status_text_cells(bytes, cell::CellAttributes());
  return 0;
}
