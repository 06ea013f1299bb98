// Trace records: written at the trace level with the component's targets,
// and not at all below it.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bidi/context.h"
#include "bidi/tests/test-text.h"
#include "logging/log.h"

namespace bidi {
namespace {

using namespace bidi::test;

// Owns copies of the text, so it can be read after the log call has returned.
struct Kept {
  std::string target;
  std::string message;
};

// Writes into a vector it does not own, which must outlive the logger.
class RecordingLogger : public logging::Logger {
 public:
  explicit RecordingLogger(std::vector<Kept>* kept) : kept_(kept) {}
  // Accepts every level, so the maximum level set in a test is the only filter these tests rely
  // on.
  bool enabled(logging::Level, std::string_view) const override { return true; }
  void log(const logging::Record& record) override {
    kept_->push_back({std::string(record.target), std::string(record.message)});
  }
  void flush() override {}

 private:
  std::vector<Kept>* kept_;
};

class BidiTraceRecords : public testing::Test {
 protected:
  // Static because the installed logger keeps this address beyond the life of a single fixture.
  static std::vector<Kept>& kept() {
    static std::vector<Kept> records;
    return records;
  }
  void SetUp() override {
    // The static makes installation happen once per process; later tests reuse its result.
    static const bool installed = logging::set_logger(std::make_unique<RecordingLogger>(&kept()));
    if (!installed) GTEST_SKIP() << "another logger is installed";
    // Drops what an earlier test recorded, since the vector is shared.
    kept().clear();
  }
  // Keeps later tests in the same program from adding records.
  void TearDown() override { logging::set_max_level(logging::Level::Off); }

  // Both texts must match in full, but the order of the records is not checked.
  bool has(std::string_view target, std::string_view message) const {
    for (const auto& k : kept()) {
      if (k.target == target && k.message == message) return true;
    }
    return false;
  }
};

TEST_F(BidiTraceRecords, WrittenAtTraceLevel) {
  logging::set_max_level(logging::Level::Trace);
  // The indices in the messages below refer to this text: the brackets are at 1 and 3, the FSI at
  // 4, and the RLE and PDF, removed with level -1, at 7 and 9.
  const std::u32string text = {U'a', U'(', ALEF, U')', FSI, U'!', PDI, RLE, U'b', PDF};
  BidiContext context;
  context.resolve_paragraph(text, ParagraphDirectionHint::LeftToRight);
  context.reordered_runs({0, text.size()});

  EXPECT_TRUE(has("corvane_bidi", "\n**** resolve \n"));
  EXPECT_TRUE(has("corvane_bidi", "State: before X1-X8"));
  EXPECT_TRUE(has("corvane_bidi", "State: before I1, I2"));
  EXPECT_TRUE(has("corvane_bidi", "State: before L1"));
  EXPECT_TRUE(has("corvane_bidi", "Considering idx=4 FirstStrongIsolate"));
  // The isolate holds only a neutral, so it counts as left-to-right and takes the next even level
  // above 0.
  EXPECT_TRUE(has("corvane_bidi", "picked Some(Level(2)) based on current stack level Level(0)"));
  EXPECT_TRUE(has("corvane_bidi::level_stack",
                  "pushing level=Level(0) override=Neutral isolate=false at depth=0"));
  EXPECT_TRUE(has("corvane_bidi::level_stack",
                  "pushing level=Level(2) override=Neutral isolate=true at depth=1"));
  EXPECT_TRUE(has("corvane_bidi", "ridx=1 cidx=1 '(' bracket"));
  EXPECT_TRUE(has("corvane_bidi", "\nPairs: [Pair{1,3}]"));
  EXPECT_TRUE(has("corvane_bidi", "pair: Pair{1,3}"));
  // The brackets enclose only a right-to-left letter, but the text before them is left-to-right,
  // so they take the paragraph's direction.
  EXPECT_TRUE(has("corvane_bidi", "set_bracket_pair_bc index=1 from OtherNeutral -> LeftToRight"));
  EXPECT_TRUE(has("corvane_bidi", "Levels: [Level(0), Level(0), Level(1), Level(0), Level(0), "
                                  "Level(2), Level(0), Level(-1), Level(2), Level(-1)]"));
}

// Debug is the nearest level above trace. The text has a bracket pair and an automatic hint, so
// those steps run too and must stay silent.
TEST_F(BidiTraceRecords, NothingBelowTraceLevel) {
  logging::set_max_level(logging::Level::Debug);
  BidiContext context;
  context.resolve_paragraph(std::u32string_view(U"a(\u05D0)"),
                            ParagraphDirectionHint::AutoLeftToRight);
  context.reordered_runs({0, 4});
  EXPECT_TRUE(kept().empty());
}

}  // namespace
}  // namespace bidi
