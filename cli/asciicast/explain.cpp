#include "cli/asciicast/explain.h"

#include <utf8proc.h>

#include <fmt/format.h>

#include "escape-parser/parser/parser.h"
#include "utf8/decode.h"
#include "utf8/encode.h"
#include "utf8/validate.h"

namespace cli::asciicast {

namespace {

bool escaped_as_code_point(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
  const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME ||
         category == UTF8PROC_CATEGORY_CN || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP || category == UTF8PROC_CATEGORY_CF;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = utf8::next_lossy(text, pos);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (escaped_as_code_point(c)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          utf8::append(out, c);
        }
    }
  }
  out += '"';
  return out;
}

std::string sent_explanation(const std::vector<escape_parser::Action>& actions) {
  std::string out = "> SENT\n";
  std::string run;
  bool in_run = false;
  auto close_run = [&] {
    if (!in_run) return;
    out += "\tPrint(" + debug_quoted(run) + ")\n";
    run.clear();
    in_run = false;
  };
  for (const escape_parser::Action& action : actions) {
    if (const auto* print = action.as_print()) {
      utf8::append(run, print->c);
      in_run = true;
      continue;
    }
    close_run();
    out += "\tAction(" + action.debug_string() + ")\n";
  }
  close_run();
  return out;
}

std::string received_lines(std::string_view bytes, escape_parser::Parser& parser) {
  std::string out = "\t" + debug_quoted(utf8::replace_invalid(bytes)) + "\n";
  parser.parse(bytes,
               [&](escape_parser::Action action) { out += "\t" + action.debug_string() + "\n"; });
  return out;
}

}  // namespace cli::asciicast
