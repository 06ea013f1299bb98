// Runs the line editor on its own tty (stdin and stdout) for the
// pseudo-terminal test. After each read it prints one line:
//   RESULT:line:<the line in hex>   RESULT:cancelled   RESULT:error:<text>
// and it stops after an error (Ctrl-D is the error "End Of File").

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "vantile/line-editor/line-editor.h"
#include "vantile/tty/tty-terminal.h"

namespace {

// Completes the word before the cursor from a fixed list.
class CompletingHost final : public vantile::BasicEditorHost {
 public:
  std::vector<vantile::CompletionChoice> complete(std::string_view line,
                                                  std::size_t cursor) override {
    const std::size_t start = line.substr(0, cursor).find_last_of(' ') == std::string_view::npos
                                  ? 0
                                  : line.substr(0, cursor).find_last_of(' ') + 1;
    const std::string_view word = line.substr(start, cursor - start);
    std::vector<vantile::CompletionChoice> out;
    for (std::string_view candidate : {"checkout", "cherry-pick", "commit", "status"}) {
      if (candidate.starts_with(word)) out.push_back({std::string(candidate), start, cursor});
    }
    return out;
  }
};

void say(const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(1, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string hex(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace

int main() {
  auto terminal = vantile::TtyTerminal::open(0, 1);
  if (!terminal) {
    std::fprintf(stderr, "no terminal: %s\n", terminal.error().display().c_str());
    return 2;
  }
  CompletingHost host;
  host.basic_history().add("first command");
  host.basic_history().add("second command");
  vantile::LineEditor editor(**terminal);
  editor.set_prompt("edit> ");
  while (true) {
    auto line = editor.read_line(host);
    if (!line) {
      say("RESULT:error:" + line.error().display() + "\n");
      return 0;
    }
    if (!*line) {
      say("RESULT:cancelled\n");
      continue;
    }
    host.basic_history().add(**line);
    say("RESULT:line:" + hex(**line) + "\n");
  }
}
