#pragma once

// An element tree drawn once and replayed on later frames while nothing
// its drawing read has changed: the hovered elements, the window's size,
// the metrics and the atlas. A drawing in which an animated colour ran is
// not kept: it changes with time. The tree itself is the owner's to watch:
// a new tree wants a new (or dropped) replay.
//
//   ElementReplay replay;             // kept beside the laid-out tree
//   auto drawn = replay.render(window, tree);   // every frame

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/box-model/element-quads.h"
#include "gui/box-model/render-element.h"

namespace gui::box_model {

class ElementReplay {
 public:
  enum class Drawn : std::uint8_t { Replayed, Recorded };

  // Draws `element` into the window's layers, from the recording when it
  // still holds.
  render::RenderResult<Drawn> render(ElementRenderWindow& window, const ComputedElement& element);
  void drop() { recorded_.reset(); }

 private:
  struct Key {
    float frame_width = 0;
    float frame_height = 0;
    render::RenderMetrics metrics;
    std::uint64_t atlas_generation = 0;
    std::vector<std::uint32_t> hovered;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Recorded {
    Key key;
    ElementQuads quads;
  };
  std::optional<Recorded> recorded_;
};

}  // namespace gui::box_model
