// The ends of the two kinds of output batch.

#include "mux/pane/output-batch.h"

namespace mux {

CollectedOutputBatch::~CollectedOutputBatch() { apply_(actions_.release()); }

TerminalOutputBatch::~TerminalOutputBatch() {
  batch_.reset();
  if (applied_) applied_();
}

}  // namespace mux
