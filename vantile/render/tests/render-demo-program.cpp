// Renders the demo change list to standard output with the capabilities of
// the terminal the environment names. The test's pane outlives it, so the
// drawing stays to be read back.

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "vantile/render/terminfo-renderer.h"
#include "vantile/render/tests/render-demo-changes.h"
#include "vantile/terminfo/capabilities.h"

namespace {

// Gathers the output in memory and sends it only on flush. main makes no flush call of its own, so
// the drawing relies on render_to for that.
class StdoutTarget final : public vantile::RenderTarget {
 public:
  std::expected<void, vantile::IoError> write_bytes(std::string_view bytes) override {
    buffer_ += bytes;
    return {};
  }
  std::expected<void, vantile::IoError> flush() override {
    std::string_view rest = buffer_;
    // write may accept only part of the data, so the loop drops what was taken and goes on with
    // the rest until nothing is left.
    while (!rest.empty()) {
      const ssize_t n = ::write(1, rest.data(), rest.size());
      if (n < 0) return std::unexpected(vantile::IoError::from_errno(errno));
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    buffer_.clear();
    return {};
  }
  vantile::ToolkitResult<vantile::CellSize> size_in_cells() override {
    winsize ws{};
    // The query fails when standard output is not a terminal, and 80 by 24 then stands in so that
    // rendering can go on.
    if (::ioctl(1, TIOCGWINSZ, &ws) != 0) return vantile::CellSize{80, 24};
    return vantile::CellSize{ws.ws_col, ws.ws_row};
  }

 private:
  std::string buffer_;
};

}  // namespace

// Returns 1 with a message on standard error if the capabilities cannot be built or the rendering
// fails, so a caller can tell this from a finished drawing.
int main() {
  auto caps = vantile::Capabilities::from_hints(vantile::CapabilityHints::from_environment());
  if (!caps) {
    std::fprintf(stderr, "capabilities: %s\n", caps.error().display().c_str());
    return 1;
  }
  vantile::TerminfoRenderer renderer(std::move(*caps));
  StdoutTarget target;
  const auto changes = vantile::test_support::render_demo_changes();
  if (auto r = renderer.render_to(changes, target); !r) {
    std::fprintf(stderr, "render: %s\n", r.error().display().c_str());
    return 1;
  }
  return 0;
}
