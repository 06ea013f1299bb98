// XTGETTCAP: the program asks for terminfo capabilities by name; each name
// gets one DCS answer, all of them written at once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/tmux-cc/debug-quote.h"
#include "logging/log.h"
#include "term/log-targets.h"
#include "term/reports/builtin-terminfo.h"
#include "term/reports/reports.h"
#include "term/reports/send-answer.h"

namespace term {

namespace {

void append_hex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0f];
  }
}

std::optional<std::string> capability_value(std::string_view term_program,
                                            const std::string& name) {
  if (name == "TN" || name == "name") return std::string(term_program);
  if (name == "Co" || name == "colors") return "256";
  if (name == "RGB") return "8/8/8";
  return builtin_terminfo_value(name);
}

std::string quoted_names(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += escape_parser::tmux_cc::quote_text(names[i]);
  }
  out += "]";
  return out;
}

}  // namespace

void perform_xt_get_tcap(std::string_view term_program, AnswerWriter& answers,
                         const std::vector<std::string>& names) {
  const bool trace = logging::enabled(logging::Level::Trace, kTerminalStateLogTarget);
  std::string answer;
  for (const std::string& name : names) {
    answer += "\x1bP";
    if (auto value = capability_value(term_program, name)) {
      answer += "1+r";
      append_hex(answer, name);
      answer += '=';
      append_hex(answer, *value);
    } else {
      answer += "0+r";
      append_hex(answer, name);
      if (trace) {
        logging::trace(kTerminalStateLogTarget, "xt_get_tcap: unknown name {}",
                       escape_parser::tmux_cc::quote_text(name));
      }
    }
    answer += "\x1b\\";
  }
  if (trace) {
    logging::trace(kTerminalStateLogTarget, "XTGETTCAP {} responding with {}", quoted_names(names),
                   escape_parser::tmux_cc::quote_text(answer));
  }
  send_answer(answers, answer);
}

}  // namespace term
