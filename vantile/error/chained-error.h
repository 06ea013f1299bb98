#pragma once

// The generic interface through which error chains are walked: every error
// value has a display text and, optionally, the error that caused it. A
// walker prints each link's display text, so a link's text never repeats the
// texts of its sources.

#include <memory>
#include <string>
#include <vector>

namespace vantile {

class ChainedError {
 public:
  virtual ~ChainedError() = default;
  // The text shown to people for this link only.
  virtual std::string display() const = 0;
  // The next error of the chain, or nullptr.
  virtual const ChainedError* source() const = 0;
  // A developer-facing rendering that names the kind and shows the value.
  virtual std::string debug() const = 0;
};

// The display texts of `error` and of every source after it, outermost first.
std::vector<std::string> chain_texts(const ChainedError& error);

// The whole chain joined with ": ", outermost first.
std::string chain_to_string(const ChainedError& error);

// An owned, immutable error value that can be shared by several chains.
using SharedError = std::shared_ptr<const ChainedError>;

}  // namespace vantile
