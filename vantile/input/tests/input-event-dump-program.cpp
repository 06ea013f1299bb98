// Decodes the input of its own tty and appends one line per event to the
// file named by its argument, for the live tmux test. It turns on
// bracketed paste, writes "READY" once it reads input and "DONE" after
// Ctrl-D.

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "vantile/input/tests/input-test-support.h"
#include "vantile/tty/tty-terminal.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ofstream out(argv[1], std::ios::app);
  auto terminal = vantile::TtyTerminal::open(0, 1);
  if (!terminal || !(*terminal)->set_raw_mode()) {
    out << "ERROR no terminal\n";
    return 2;
  }
  const char bracketed_paste_on[] = "\x1b[?2004h";
  if (::write(1, bracketed_paste_on, sizeof bracketed_paste_on - 1) < 0) return 2;
  out << "READY" << std::endl;
  while (true) {
    auto event = (*terminal)->poll_input(std::nullopt);
    if (!event) {
      out << "ERROR " << event.error().display() << std::endl;
      return 1;
    }
    if (!*event) continue;
    const input_types::term_keys::KeyEvent* key = (*event)->as_key();
    if (key && key->key == input_types::KeyCode::Char('D') &&
        key->modifiers == input_types::Modifiers::CTRL)
      break;
    out << vantile::test_support::debug({**event}) << std::endl;
  }
  out << "DONE" << std::endl;
  return 0;
}
