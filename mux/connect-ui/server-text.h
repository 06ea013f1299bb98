#pragma once

// Text that an SSH server supplies (its banner, keyboard-interactive
// instructions and prompts) is written into a terminal as if a program had
// printed it, and may arrive before the host key is verified. Before it is
// shown, every control character but tab, line feed and carriage return
// (C0, ESC, DEL and the C1 range U+0080 to U+009F) and every ill-formed
// UTF-8 part becomes U+FFFD, so that the server cannot send escape
// sequences (clipboard, titles, links) to the user's terminal.

#include <string>
#include <string_view>

namespace mux {

std::string server_text_for_display(std::string_view text);

}  // namespace mux
