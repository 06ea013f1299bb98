#pragma once

// How a frame may draw pictures (cell images and background layers): at
// full size, shrunk by a factor, or not at all. Every frame starts at full
// size; when even a rebuilt atlas cannot hold what the frame draws, the
// paint loop steps down and paints again, so that images give up texels
// before the text does.
//
//   ImageAllowance allowance;              // Yes
//   allowance = allowance.stepped_down();  // Scale(2), then 4, 8, No

#include <cstddef>
#include <optional>
#include <string>

namespace gui::render {

class ImageAllowance {
 public:
  // Yes.
  ImageAllowance() = default;
  static ImageAllowance no() { return ImageAllowance(kNone); }

  bool allowed() const { return factor_ != kNone; }
  // The factor images are shrunk by; none at full size and when not allowed.
  std::optional<std::size_t> scale() const {
    if (factor_ == 1 || factor_ == kNone) return std::nullopt;
    return factor_;
  }
  // Yes to Scale(2) to Scale(4) to Scale(8) to No; No stays No.
  ImageAllowance stepped_down() const {
    if (factor_ == kNone || factor_ == 8) return no();
    return ImageAllowance(factor_ * 2);
  }
  // "Yes", "Scale(2)", "No".
  std::string to_string() const {
    if (factor_ == 1) return "Yes";
    if (factor_ == kNone) return "No";
    return "Scale(" + std::to_string(factor_) + ")";
  }
  friend bool operator==(const ImageAllowance&, const ImageAllowance&) = default;

 private:
  static constexpr std::size_t kNone = 0;
  explicit ImageAllowance(std::size_t factor) : factor_(factor) {}
  std::size_t factor_ = 1;
};

}  // namespace gui::render
