/*
 * Checks how link rules turn matching text into hyperlinks on cells, for one line and for several
 * rows forming one logical line. A scan marks the line as scanned, and a second flag records
 * whether any implicit link was attached; the scanned flag makes later scans return early until an
 * edit clears both. Links set explicitly by the program take precedence over implicit ones and
 * outlive them. The last test covers a memo of link-free texts that lets a pass skip matching.
 */
#include <gtest/gtest.h>

#include "surface/line/line.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

// "$0" makes the whole match the link target, and the pattern stops at the first whitespace.
std::vector<Rule> url_rules() {
  std::vector<Rule> rules;
  rules.push_back(*Rule::create(R"(\bhttps?://\S+)", "$0"));
  return rules;
}

// Gives one entry per visible cell, with an empty string for no link. After a wide cell, an index
// here is one lower than the column.
std::vector<std::string> link_uris(const Line& line) {
  std::vector<std::string> out;
  for (const CellRef& c : line.visible_cells()) {
    const auto& link = c.attrs().hyperlink();
    out.push_back(link ? link->uri : "");
  }
  return out;
}

// The wide character takes columns 0 and 1 but is one entry, so the URL sits at indexes 2 to 11
// and columns 3 to 12. Attaching links expands the line without raising its seqno.
TEST(LineLinksTest, ScanAttachesImplicitLinksAfterAWideCell) {
  Line line = testing::clustered_line("中 http://x.y z", 5);
  line.scan_implicit_links(url_rules());
  EXPECT_FALSE(line.is_compressed());
  EXPECT_TRUE(line.bits().contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS |
                                   LineBits::HAS_IMPLICIT_HYPERLINKS));
  EXPECT_EQ(line.seqno(), 5u);
  const auto uris = link_uris(line);
  ASSERT_EQ(uris.size(), 14u);
  EXPECT_EQ(uris[0], "");
  EXPECT_EQ(uris[1], "");
  for (std::size_t i = 2; i < 12; ++i) EXPECT_EQ(uris[i], "http://x.y") << i;
  EXPECT_EQ(uris[12], "");
  EXPECT_EQ(uris[13], "");
  EXPECT_EQ(line.get_cell(3)->attrs().hyperlink()->implicit, true);
}

TEST(LineLinksTest, NoMatchKeepsTheCompressedForm) {
  Line line = testing::clustered_line("no links here");
  line.scan_implicit_links(url_rules());
  EXPECT_TRUE(line.is_compressed());
  EXPECT_TRUE(line.bits().contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS));
  EXPECT_FALSE(line.bits().contains(LineBits::HAS_IMPLICIT_HYPERLINKS));
}

// The edit touches only column 0, yet the links on columns 4 to 13 go as well, since changed text
// may match differently. Both flags are cleared, so the next scan does its work again.
TEST(LineLinksTest, EditDropsImplicitLinksButKeepsExplicitOnes) {
  Line line = testing::plain_line("see http://a.b now", 1);
  cell::CellAttributes linked;
  linked.set_hyperlink(
      std::make_shared<const cell::Hyperlink>(cell::Hyperlink{{}, "explicit", false}));
  line.set_cell(16, testing::cell_of("o", linked), 1);
  line.scan_implicit_links(url_rules());
  ASSERT_TRUE(line.bits().contains(LineBits::HAS_IMPLICIT_HYPERLINKS));

  line.set_cell(0, testing::cell_of("S"), 9);
  EXPECT_FALSE(line.bits().intersects(LineBits::SCANNED_IMPLICIT_HYPERLINKS |
                                      LineBits::HAS_IMPLICIT_HYPERLINKS));
  const auto uris = link_uris(line);
  for (std::size_t i = 0; i < uris.size(); ++i) {
    EXPECT_EQ(uris[i], i == 16 ? "explicit" : "") << i;
  }
  EXPECT_EQ(line.seqno(), 9u);
}

// Only the first letter has its own link. The scan leaves that cell alone and still links the rest
// of the match.
TEST(LineLinksTest, ExplicitLinkInsideAMatchIsKept) {
  Line line = testing::plain_line("http://a.b", 1);
  cell::CellAttributes linked;
  linked.set_hyperlink(
      std::make_shared<const cell::Hyperlink>(cell::Hyperlink{{}, "explicit", false}));
  line.set_cell(0, testing::cell_of("h", linked), 1);
  line.scan_implicit_links(url_rules());
  const auto uris = link_uris(line);
  EXPECT_EQ(uris[0], "explicit");
  EXPECT_EQ(uris[1], "http://a.b");
}

// The first scan has no rules but still marks the line. The second returns early although its rule
// would match, so new rules alone do not cause a rescan.
TEST(LineLinksTest, ScanningTwiceDoesTheWorkOnce) {
  Line line = testing::clustered_line("x http://a.b");
  line.scan_implicit_links({});
  EXPECT_TRUE(line.bits().contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS));
  line.scan_implicit_links(url_rules());
  EXPECT_TRUE(line.is_compressed());
  EXPECT_FALSE(line.bits().contains(LineBits::HAS_IMPLICIT_HYPERLINKS));
}

// Marking a row as scanned counts as a change for its appdata, which is dropped, but not for its
// seqno or cells.
TEST(LineLinksTest, LogicalLinePassWithoutMatchesOnlyMarksRows) {
  Line first = testing::clustered_line("abc", 3);
  first.set_last_cell_was_wrapped(true, 3);
  Line second = testing::plain_line("def", 7);
  auto data = std::make_shared<int>(1);
  second.set_appdata(data);
  const Line first_before = first.clone();
  const Line second_before = second.clone();
  Line* rows[] = {&first, &second};

  Line::apply_link_rules(url_rules(), rows);
  EXPECT_TRUE(first.bits().contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS));
  EXPECT_TRUE(second.bits().contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS));
  EXPECT_EQ(first.seqno(), 3u);
  EXPECT_EQ(second.seqno(), 7u);
  EXPECT_EQ(testing::seen(first), testing::seen(first_before));
  EXPECT_EQ(testing::seen(second), testing::seen(second_before));
  EXPECT_EQ(second.get_appdata(), nullptr);

  // Nothing changed since: the second pass leaves even the appdata alone.
  second.set_appdata(data);
  Line::apply_link_rules(url_rules(), rows);
  EXPECT_NE(second.get_appdata(), nullptr);
}

// The wrap mark joins the rows, so the URL is matched across the break: columns 3 to 11 of the
// first row and 0 to 8 of the second. Each row keeps its own text, form and mark, and both end
// with the higher seqno, 6.
TEST(LineLinksTest, LogicalLinePassLinksAUrlAcrossTheWrap) {
  Line first = testing::clustered_line("go http://ex", 4);
  first.set_last_cell_was_wrapped(true, 4);
  Line second = testing::plain_line("ample.com ok", 6);
  Line* rows[] = {&first, &second};

  Line::apply_link_rules(url_rules(), rows);
  EXPECT_EQ(first.as_str(), "go http://ex");
  EXPECT_EQ(second.as_str(), "ample.com ok");
  EXPECT_TRUE(first.is_compressed());
  EXPECT_FALSE(second.is_compressed());
  EXPECT_TRUE(first.last_cell_was_wrapped());
  EXPECT_FALSE(second.last_cell_was_wrapped());
  EXPECT_EQ(first.seqno(), 6u);
  EXPECT_EQ(second.seqno(), 6u);
  for (const Line* row : rows) {
    EXPECT_TRUE(row->bits().contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS |
                                     LineBits::HAS_IMPLICIT_HYPERLINKS));
  }
  EXPECT_EQ(first.get_cell(3)->attrs().hyperlink()->uri, "http://example.com");
  EXPECT_EQ(second.get_cell(8)->attrs().hyperlink()->uri, "http://example.com");
  // Column 9 is the space after the URL, so the link must end at column 8.
  EXPECT_FALSE(second.get_cell(9)->attrs().hyperlink());
  EXPECT_EQ(first.get_cell(3)->attrs().hyperlink(), second.get_cell(0)->attrs().hyperlink());
}

// A row whose text the memo knows to be link-free is marked scanned without a
// match (the memo is seeded with a text that does hold a URL, so that a match
// would show); one whose text it does not know is matched, and the memo learns
// the texts that hold none; other rules empty it.
TEST(LineLinksTest, TextsKnownLinkFreeAreNotMatchedAgain) {
  const std::vector<Rule> rules = url_rules();
  // The flags say whether the memo holds the text beforehand, whether links are expected, and
  // whether the memo holds the text afterwards.
  struct Case {
    std::string text;
    bool seeded;
    bool linked;
    bool learned;
  };
  const Case cases[] = {
      {"see http://a.b now", false, true, false},
      {"see http://a.b now", true, false, true},
      {"no links here", false, false, true},
      // Recoloured: the same text, other attributes.
      {"no links here", true, false, true},
  };
  for (const Case& c : cases) {
    // Each case gets a new memo, so no case benefits from what another learned. Rules are set
    // before the seed, because switching to different rules empties the memo.
    LinkFreeTexts memo;
    memo.use_rules(rules);
    if (c.seeded) memo.insert(c.text);
    Line line = testing::plain_line(c.text, 2);
    Line* rows[] = {&line};
    Line::apply_link_rules(rules, rows, &memo);
    EXPECT_TRUE(line.bits().contains(LineBits::SCANNED_IMPLICIT_HYPERLINKS)) << c.text;
    EXPECT_EQ(line.bits().contains(LineBits::HAS_IMPLICIT_HYPERLINKS), c.linked) << c.text;
    EXPECT_EQ(memo.contains(c.text), c.learned) << c.text;
  }

  // Passing equal rules again keeps the entries. Adding a rule discards them, since a text free of
  // links under the old rules might match the new one.
  LinkFreeTexts memo;
  memo.use_rules(rules);
  memo.insert("see http://a.b now");
  memo.use_rules(rules);
  EXPECT_TRUE(memo.contains("see http://a.b now"));
  std::vector<Rule> other = url_rules();
  other.push_back(*Rule::create(R"(\bmailto:\S+)", "$0"));
  memo.use_rules(other);
  EXPECT_FALSE(memo.contains("see http://a.b now"));
}

}  // namespace
}  // namespace surface
