#pragma once

// Turns the program's output, read in arbitrary chunks, into the data of
// "o" events, which must be UTF-8: a character cut at the end of a chunk
// waits for the rest, and every ill-formed part becomes one U+FFFD, so
// that no output is lost.
//
//   OutputEvents pending;
//   std::string data = pending.take(chunk);   // possibly empty
//   ...
//   std::string last = pending.finish();      // at the end of the output

#include <string>
#include <string_view>

namespace cli::asciicast {

class OutputEvents {
 public:
  // Appends the chunk and returns the data of the event it makes.
  std::string take(std::string_view chunk);
  // The bytes held back, as text, when no more output follows.
  std::string finish();
  // Bytes held back for the next chunk: the start of a character.
  const std::string& pending() const { return pending_; }

 private:
  std::string pending_;
};

}  // namespace cli::asciicast
