// The fallback resolver: which candidates stay and in which order, what goes
// to the pending list, the report of characters nothing covers, and the
// worker thread.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/fallback/fallback-resolver.h"
#include "font/log-targets.h"
#include "font/documentation-page.h"
#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"

namespace font::fallback {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// A locator whose fallback answer is fixed.
class FixedLocator final : public locate::FontLocator {
 public:
  explicit FixedLocator(std::vector<ParsedFont> fonts) : fonts_(std::move(fonts)) {}
  errors::Result<std::vector<ParsedFont>> load_fonts(std::span<const FontAttributes>,
                                                     locate::FontAttributesSet&,
                                                     std::uint16_t) const override {
    return std::vector<ParsedFont>{};
  }
  errors::Result<std::vector<ParsedFont>> enumerate_all_fonts() const override { return fonts_; }
  errors::Result<std::vector<ParsedFont>> locate_fallback_for_codepoints(
      std::span<const char32_t>) const override {
    if (fail_) return errors::failf("locator down");
    return fonts_;
  }
  bool fail_ = false;

 private:
  std::vector<ParsedFont> fonts_;
};

ParsedFont font_of(const std::filesystem::path& path) {
  auto font = test_fonts::parsed_font(path);
  EXPECT_TRUE(font.has_value()) << font.error().to_string();
  return std::move(*font);
}

struct Fixture {
  std::shared_ptr<FixedLocator> locator;
  std::shared_ptr<PendingFallbacks> pending = std::make_shared<PendingFallbacks>();
  int completions = 0;
  std::vector<std::string> notifications;
  std::vector<Notice> notices;
  loaded::FontStackConfig config;

  FallbackRequest request(std::vector<char32_t> codepoints) {
    return FallbackRequest{
        .codepoints = std::move(codepoints),
        .pending_fallbacks = pending,
        .completion = [this] { ++completions; },
        .font_dirs = std::make_shared<locate::FontDatabase>(),
        .built_in = std::make_shared<locate::FontDatabase>(),
        .locator = locator,
        .config = std::make_shared<loaded::FontStackConfig>(config),
        .notifier =
            [this](const Notice& notice) {
              notifications.push_back(notice.title + ": " + notice.text);
              notices.push_back(notice);
            },
    };
  }
  std::vector<std::string> pending_families() {
    std::vector<std::string> families;
    for (const ParsedFont& f : pending->fonts) families.push_back(f.names.family);
    return families;
  }
};

TEST(FallbackResolverTest, CandidatesThatCoverNothingNewAreDropped) {
  // Latin, CJK and emoji fonts, in locator order.
  const ParsedFont latin = font_of(test_fonts::jetbrains_mono("Regular"));
  const ParsedFont cjk = font_of(test_fonts::kNotoSansCjk);
  const ParsedFont emoji = font_of(test_fonts::kNotoColorEmoji);
  struct Case {
    const char* name;
    std::vector<ParsedFont> candidates;
    std::vector<char32_t> codepoints;
    bool sort;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases = {
      // One character: never sorted; the first that covers it stays.
      {"single", {latin, cjk}, {U'A'}, true, {latin.names.family}},
      {"single, other order", {cjk, latin}, {U'A'}, true, {cjk.names.family}},
      // CJK covers 3 of the 4, emoji 1: sorting puts CJK first and both stay.
      {"sorted",
       {emoji, cjk},
       {U'A', U'一', U'二', U'\U0001F600'},
       true,
       {cjk.names.family, emoji.names.family}},
      // Without sorting the emoji font comes first; CJK still adds the rest.
      {"unsorted",
       {emoji, latin, cjk},
       {U'一', U'\U0001F600', U'ä'},
       false,
       {emoji.names.family, latin.names.family, cjk.names.family}},
      // Equal coverage (one each): the one found later comes first.
      {"equal keys",
       {latin, emoji},
       {U'A', U'\U0001F600'},
       true,
       {emoji.names.family, latin.names.family}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.config.sort_fallback_fonts_by_coverage = c.sort;
    f.locator = std::make_shared<FixedLocator>(c.candidates);
    MissingGlyphWarnings warnings;
    resolve_fallback_request(f.request(c.codepoints), warnings);
    EXPECT_EQ(f.pending_families(), c.kept);
    EXPECT_EQ(f.completions, 1);
  }
}

TEST(FallbackResolverTest, EachUncoveredCharacterIsToldOncePerGeneration) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  Fixture f;
  f.locator = std::make_shared<FixedLocator>(std::vector<ParsedFont>{});
  MissingGlyphWarnings warnings;
  const auto warnings_logged = [&] {
    int count = 0;
    for (const auto& r : logger.take()) count += r.level == logging::Level::Warn;
    return count;
  };

  resolve_fallback_request(f.request({0x10FFFD}), warnings);
  EXPECT_EQ(f.completions, 0) << "nothing found: the completion is dropped";
  const auto first = logger.records_for(kFontLogTarget);
  ASSERT_EQ(warnings_logged(), 1);
  ASSERT_EQ(f.notifications.size(), 1u);
  EXPECT_THAT(f.notifications[0], HasSubstr("Font problem: No fonts contain glyphs for these "
                                            "codepoints: \\u{10fffd}."));
  EXPECT_TRUE(f.notifications[0].ends_with("\nSet warn_about_missing_glyphs=false to suppress this\nmessage."))
      << f.notifications[0];
  // A click opens the page on fonts; the notification goes by itself.
  EXPECT_EQ(f.notices[0].url, kFontDocumentationPage);
  EXPECT_EQ(f.notices[0].timeout, 15s);
  const auto warning = std::find_if(first.begin(), first.end(),
                                    [](const auto& r) { return r.level == logging::Level::Warn; });
  ASSERT_NE(warning, first.end());
  EXPECT_THAT(warning->message, HasSubstr("configuration so that it can find them.\n" +
                                          std::string(kFontDocumentationPage) +
                                          " has more information about configuring fonts.\n"
                                          "Set warn_about_missing_glyphs=false"));
  // The same character again: a debug record only.
  for (int i = 0; i < 3; ++i) resolve_fallback_request(f.request({0x10FFFD}), warnings);
  EXPECT_EQ(warnings_logged(), 0);
  EXPECT_EQ(f.notifications.size(), 1u);
  // A character met later is told of, alone, though an old one comes with it.
  resolve_fallback_request(f.request({0x12000, 0x10FFFD}), warnings);
  EXPECT_EQ(warnings_logged(), 1);
  ASSERT_EQ(f.notifications.size(), 2u);
  EXPECT_THAT(f.notifications[1], HasSubstr("codepoints: \\u{12000}.\n"));
  // Under a reloaded configuration, which may have other fonts, again.
  f.config.generation = 2;
  resolve_fallback_request(f.request({0x10FFFD}), warnings);
  EXPECT_EQ(warnings_logged(), 1);
  resolve_fallback_request(f.request({0x10FFFD}), warnings);
  EXPECT_EQ(warnings_logged(), 0);
  // Switched off: never.
  f.config.warn_about_missing_glyphs = false;
  f.config.generation = 3;
  resolve_fallback_request(f.request({0x10FFFC}), warnings);
  EXPECT_EQ(warnings_logged(), 0);
  EXPECT_EQ(f.notifications.size(), 3u);
}

TEST(FallbackResolverTest, AReportNamesAFewCharactersAndCountsTheRest) {
  Fixture f;
  f.locator = std::make_shared<FixedLocator>(std::vector<ParsedFont>{});
  std::vector<char32_t> ten;
  for (char32_t c = 0x10FFF0; c < 0x10FFFA; ++c) ten.push_back(c);
  MissingGlyphWarnings warnings;
  resolve_fallback_request(f.request(ten), warnings);
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_THAT(f.notices[0].text,
              HasSubstr("codepoints: \\u{10fff0}\\u{10fff1}\\u{10fff2}\\u{10fff3}\\u{10fff4}\\u{10fff5}"
                        "\\u{10fff6}\\u{10fff7} and 2 more.\n"));
}

// Each character of a line may be a request of its own: those that come
// while the first report waits are named in it, ascending, each once; a
// later report names the characters met since.
TEST(FallbackResolverTest, RequestsThatFollowAReportingOneAreNamedInIt) {
  Fixture f;
  f.locator = std::make_shared<FixedLocator>(std::vector<ParsedFont>{});
  MissingGlyphWarnings warnings;
  {
    // Gathering until the resolver closes, however slow the machine.
    FallbackResolver resolver(warnings, 1h);
    resolver.send(f.request({0x10FFFD}));
    resolver.send(f.request({0x12000}));
    resolver.send(f.request({0x10FFFD, 0x12001}));
  }
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_THAT(f.notices[0].text, HasSubstr("codepoints: \\u{12000}\\u{12001}\\u{10fffd}.\n"));
  {
    FallbackResolver resolver(warnings, 1h);
    resolver.send(f.request({0x10FFFD}));
    resolver.send(f.request({0x12002, 0x10FFFD}));
  }
  // Only the character not told of yet; one that was, alone, tells nothing.
  ASSERT_EQ(f.notices.size(), 2u);
  EXPECT_THAT(f.notices[1].text, HasSubstr("codepoints: \\u{12002}.\n"));
}

TEST(FallbackResolverTest, AFailingSourceIsLoggedAndTheOthersAsked) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  Fixture f;
  f.locator = std::make_shared<FixedLocator>(std::vector<ParsedFont>{});
  f.locator->fail_ = true;
  auto request = f.request({U'A'});
  auto built_in = locate::FontDatabase::with_built_in();
  ASSERT_TRUE(built_in.has_value());
  request.built_in = std::make_shared<locate::FontDatabase>(std::move(*built_in));
  MissingGlyphWarnings warnings;
  resolve_fallback_request(std::move(request), warnings);
  EXPECT_EQ(f.completions, 1);
  ASSERT_EQ(f.pending->fonts.size(), 1u) << "a built-in font covers A";
  bool logged = false;
  for (const auto& r : logger.records_for(kFontLogTarget)) {
    logged = logged || r.message ==
                           "Error: locator down while resolving fallback for \\u{41} "
                           "from font-locator";
  }
  EXPECT_TRUE(logged);
}

TEST(FallbackResolverTest, FontDirsAreAskedOnlyWhenConfigured) {
  // Several generated fonts there cover 'a'; no other source has anything.
  raster::FontOptions options;
  options.font_dirs = {test_fonts::generated("colr-paints.ttf").parent_path()};
  const auto font_dirs =
      std::make_shared<locate::FontDatabase>(locate::FontDatabase::with_font_dirs(options));
  for (bool search : {true, false}) {
    SCOPED_TRACE(search);
    Fixture f;
    f.config.search_font_dirs_for_fallback = search;
    f.locator = std::make_shared<FixedLocator>(std::vector<ParsedFont>{});
    auto request = f.request({U'a'});
    request.font_dirs = font_dirs;
    MissingGlyphWarnings warnings;
    resolve_fallback_request(std::move(request), warnings);
    EXPECT_EQ(f.completions, search ? 1 : 0);
    ASSERT_EQ(f.pending->fonts.size(), search ? 1u : 0u);
    if (search) {
      const auto* file = std::get_if<OnDiskSource>(&f.pending->fonts[0].handle.source);
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(file->path.parent_path(), options.font_dirs[0]);
    }
  }
}

TEST(FallbackResolverTest, TheThreadServesRequestsInOrderAndIsJoined) {
  Fixture f;
  f.locator = std::make_shared<FixedLocator>(
      std::vector<ParsedFont>{font_of(test_fonts::jetbrains_mono("Regular"))});
  {
    FallbackResolver resolver;
    for (char32_t c : {U'A', U'B', U'C'}) resolver.send(f.request({c}));
  }  // joined after the queued requests
  EXPECT_EQ(f.pending->fonts.size(), 3u);
  EXPECT_EQ(f.completions, 3);
}

TEST(FallbackResolverTest, CodepointsAreWrittenEscaped) {
  EXPECT_EQ(escape_codepoints(std::vector<char32_t>{0x1F600, 0x41, 0x4E00}),
            "\\u{1f600}\\u{41}\\u{4e00}");
  EXPECT_EQ(escape_codepoints({}), "");
}

}  // namespace
}  // namespace font::fallback
