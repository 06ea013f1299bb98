/*
 * Compares a key built from the current frame with the key of the kept recording. On a match it
 * applies the stored quads again; otherwise it records the tree anew, applies the result, and
 * keeps it only if recording set no deadline.
 */
#include "gui/box-model/element-replay.h"

namespace gui::box_model {

render::RenderResult<ElementReplay::Drawn> ElementReplay::render(ElementRenderWindow& window,
                                                                 const ComputedElement& element) {
  Key key{window.frame.width, window.frame.height, window.metrics, window.state.atlas_generation(),
          hovered_elements(window, element)};
  if (recorded_ && recorded_->key == key) {
    if (auto ok = recorded_->quads.apply_to(window.state); !ok) {
      return std::unexpected(std::move(ok.error()));
    }
    return Drawn::Replayed;
  }
  // Dropped before recording, so that after a failure below the next call records again.
  recorded_.reset();
  ElementQuads quads;
  // The window's deadline from before, so that one set while recording tells an animation.
  const std::optional<repaint::Instant> earlier = window.next_frame.take();
  auto recorded = record_element(window, element, nullptr, quads);
  const bool animated = window.next_frame.get().has_value();
  // Merged back ahead of the error return, so a failed recording does not lose the earlier
  // deadline.
  window.next_frame.lower_to(earlier);
  if (!recorded) return std::unexpected(std::move(recorded.error()));
  if (auto ok = quads.apply_to(window.state); !ok) return std::unexpected(std::move(ok.error()));
  if (!animated) recorded_ = Recorded{std::move(key), std::move(quads)};
  return Drawn::Recorded;
}

}  // namespace gui::box_model
