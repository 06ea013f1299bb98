#include "codec/payloads/tree-payloads.h"

namespace codec {
namespace {

enum : std::uint32_t { kEmpty = 0, kSplit = 1, kLeaf = 2 };

// A split side that holds nothing stands for an empty node.
const mux::PaneNode& side(const std::unique_ptr<mux::PaneNode>& node) {
  static const mux::PaneNode kEmptyNode;
  return node ? *node : kEmptyNode;
}

PayloadResult<mux::PaneNode> decode_node(PayloadReader& in, std::size_t depth) {
  if (depth > kMaxPaneTreeDepth) {
    return payload_fail(PayloadCodecError::message("pane tree nested too deeply"));
  }
  auto index = in.read_variant(3);
  if (!index) return payload_fail(std::move(index.error()));
  switch (*index) {
    case kSplit: {
      auto left = decode_node(in, depth + 1);
      if (!left) return payload_fail(std::move(left.error()));
      auto right = decode_node(in, depth + 1);
      if (!right) return payload_fail(std::move(right.error()));
      auto node = decode_value<mux::SplitDirectionAndSize>(in);
      if (!node) return payload_fail(std::move(node.error()));
      return mux::PaneNode(mux::PaneNode::Split{
          std::make_unique<mux::PaneNode>(std::move(*left)),
          std::make_unique<mux::PaneNode>(std::move(*right)), *node});
    }
    case kLeaf: {
      auto entry = decode_value<mux::PaneEntry>(in);
      if (!entry) return payload_fail(std::move(entry.error()));
      return mux::PaneNode(std::move(*entry));
    }
    default:
      return mux::PaneNode();
  }
}

}  // namespace

PayloadResult<void> Wire<mux::PaneNode>::encode(PayloadWriter& out, const mux::PaneNode& node) {
  if (const auto* split = node.as_split()) {
    out.write_variant(kSplit);
    CODEC_TRY(encode(out, side(split->left)));
    CODEC_TRY(encode(out, side(split->right)));
    return encode_value(out, split->node);
  }
  if (const auto* leaf = node.as_leaf()) {
    out.write_variant(kLeaf);
    return encode_value(out, *leaf);
  }
  out.write_variant(kEmpty);
  return {};
}

PayloadResult<mux::PaneNode> Wire<mux::PaneNode>::decode(PayloadReader& in) {
  return decode_node(in, 1);
}

void Wire<mux::PaneNode>::text(TextWriter& out, const mux::PaneNode& node) {
  if (const auto* split = node.as_split()) {
    auto items = out.record("Split");
    items.item([&] {
      out.raw("left: ");
      text(out, side(split->left));
    });
    items.item([&] {
      out.raw("right: ");
      text(out, side(split->right));
    });
    text_field(out, items, "node", split->node);
    items.finish();
    return;
  }
  if (const auto* leaf = node.as_leaf()) {
    auto items = out.tuple("Leaf");
    items.item([&] { text_value(out, *leaf); });
    items.finish();
    return;
  }
  out.raw("Empty");
}

}  // namespace codec
