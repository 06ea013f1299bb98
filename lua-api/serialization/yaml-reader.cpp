// The YAML reader: the library's event parser feeding a builder with its
// own stack, so nesting and alias expansion are bounded here.

#include "lua-api/serialization/yaml-reader.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include "dynamic-value/value.h"
#include "lua-api/serialization/yaml-scalars.h"

namespace lua_api::serialization {

namespace {

// Builds a JsonValue from the parser's events on an explicit stack of open containers. A start
// event pushes a frame, an end event pops it, and every finished value passes through complete(),
// which stores it in the frame below or makes it the root. In a mapping, scalars alternate between
// key and value, tracked by the frame's has_key flag. Finished anchored values are kept with their
// size so that aliases can copy them and be charged for it. Errors leave the parser as exceptions,
// which read_yaml turns into results.
constexpr std::string_view kTextTag = "tag:yaml.org,2002:str";

// Thrown from the builder through the parser, caught in read_yaml.
struct TooDeep {};

class YamlBuilder : public YAML::EventHandler {
 public:
  JsonValue& root() { return root_; }

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    if (expecting_key()) fail(mark, "a mapping key must be a text, number or boolean, not null");
    complete(JsonValue(), 1, anchor);
  }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    const auto found = anchors_.find(anchor);
    // An anchor is recorded only when its value is complete, so in "&a [*a]" the alias comes
    // before the array is closed and finds nothing.
    if (found == anchors_.end()) fail(mark, "an alias cannot refer to a node that contains it");
    const auto& [value, count] = found->second;
    // The charge is the full size of the copy, nested aliases included. With a = [1, 2] (3 values)
    // and b = [*a, *a] (1 + 3 + 3 = 7), the two aliases in b cost 6, and each later *b costs 7.
    // The test comes before the copy is made.
    alias_values_ += count;
    if (alias_values_ > kMaxYamlAliasValues) {
      fail(mark, fmt::format("aliases expand to more than {} values", kMaxYamlAliasValues));
    }
    if (expecting_key()) {
      if (value.is_string()) {
        frames_.back().key = value.get<std::string>();
      } else if (value.is_primitive() && !value.is_null()) {
        frames_.back().key = value.dump();
      } else {
        fail(mark, "a mapping key must be a text, number or boolean");
      }
      frames_.back().has_key = true;
      return;
    }
    // The alias has no anchor of its own, hence the 0; its count still adds to the container, so
    // the container's own size stays right if it is anchored too.
    complete(JsonValue(value), count, 0);
  }

  void OnScalar(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    if (expecting_key()) {
      frames_.back().key = value;
      frames_.back().has_key = true;
      // A key is kept as text without being resolved, so its anchor also stands for text: after
      // "&k 12: x", *k gives "12" and not the number.
      if (anchor != 0) anchors_[anchor] = {JsonValue(value), 1};
      return;
    }
    // The parser reports quoted and block scalars with the tag "!", so "12" in quotes stays text
    // while a plain 12 becomes a number.
    const bool text = tag == "!" || tag == kTextTag;
    complete(text ? JsonValue(value) : resolve_plain_scalar(value), 1, anchor);
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(mark, JsonValue::array(), anchor);
  }
  void OnSequenceEnd() override { close(); }

  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(mark, JsonValue::object(), anchor);
  }
  void OnMapEnd() override { close(); }

 private:
  struct Frame {
    JsonValue value;
    YAML::anchor_t anchor = 0;
    // Number of values in this subtree, starting at 1 for the container itself; complete() adds
    // each child's count. Keys are not counted.
    std::size_t count = 1;
    std::string key;
    bool has_key = false;
  };

  [[noreturn]] static void fail(const YAML::Mark& mark, const std::string& message) {
    throw YAML::ParserException(mark, message);
  }

  bool expecting_key() const {
    return !frames_.empty() && frames_.back().value.is_object() && !frames_.back().has_key;
  }

  void open(const YAML::Mark& mark, JsonValue container, YAML::anchor_t anchor) {
    if (expecting_key()) fail(mark, "a mapping key must be a text, number or boolean");
    // One frame is one open container, so kMaxNestingDepth of them may be open and the next one
    // throws.
    if (frames_.size() >= dynamic_value::kMaxNestingDepth) throw TooDeep{};
    Frame frame;
    frame.value = std::move(container);
    frame.anchor = anchor;
    frames_.push_back(std::move(frame));
  }

  void close() {
    // The frame must leave the stack before complete() runs, since complete() takes the top frame
    // as the parent.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    complete(std::move(frame.value), frame.count, frame.anchor);
  }

  // A finished value goes into the open container, or becomes the root.
  void complete(JsonValue value, std::size_t count, YAML::anchor_t anchor) {
    // The anchor takes its copy first, because the value is moved away below.
    if (anchor != 0) anchors_[anchor] = {value, count};
    if (frames_.empty()) {
      root_ = std::move(value);
      return;
    }
    Frame& parent = frames_.back();
    parent.count += count;
    if (parent.value.is_array()) {
      parent.value.push_back(std::move(value));
      return;
    }
    // A repeated key overwrites the earlier value, so the last one wins. Clearing has_key makes
    // the next scalar a key again.
    parent.value[parent.key] = std::move(value);
    parent.has_key = false;
  }

  JsonValue root_;
  std::vector<Frame> frames_;
  std::map<YAML::anchor_t, std::pair<JsonValue, std::size_t>> anchors_;
  std::size_t alias_values_ = 0;
};

}  // namespace

errors::Result<JsonValue> read_yaml(std::string_view text) {
  std::istringstream stream{std::string(text)};
  try {
    YAML::Parser parser(stream);
    YamlBuilder builder;
    if (!parser.HandleNextDocument(builder)) return JsonValue();
    YamlBuilder rest;
    // The second document is parsed into a separate builder, which leaves the first root
    // untouched.
    if (parser.HandleNextDocument(rest)) {
      return errors::fail("a YAML text with more than one document cannot be decoded");
    }
    return std::move(builder.root());
  } catch (const TooDeep&) {
    return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
  } catch (const YAML::DeepRecursion&) {
    return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
  } catch (const YAML::Exception& error) {
    if (error.mark.is_null()) return errors::fail(error.msg);
    // The library counts lines and columns from 0.
    return errors::failf("{} (line {}, column {})", error.msg, error.mark.line + 1,
                         error.mark.column + 1);
  }
}

}  // namespace lua_api::serialization
