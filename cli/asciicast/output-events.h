#pragma once

// Turns the program's output, read in arbitrary chunks, into the data of
// "o" events, which must be UTF-8: a character cut at the end of a chunk
// waits for the rest; one invalid sequence per chunk is dropped.
//
//   OutputEvents pending;
//   std::string data = pending.take(chunk);   // possibly empty

#include <string>
#include <string_view>

namespace cli::asciicast {

class OutputEvents {
 public:
  // Appends the chunk and returns the data of the event it makes.
  std::string take(std::string_view chunk);
  // Bytes held back for the next chunk.
  const std::string& pending() const { return pending_; }

 private:
  std::string pending_;
};

}  // namespace cli::asciicast
