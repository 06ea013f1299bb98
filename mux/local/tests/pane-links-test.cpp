// Implicit links on a local pane, applied as the window asks for them on
// every frame: a row that changed is scanned again, and so is a row just
// outside the asked rows when its logical line reaches into them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/local/tests/pane-harness.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

std::vector<surface::Rule> url_rules() {
  std::vector<surface::Rule> rules;
  rules.push_back(*surface::Rule::create(R"(\bhttps?://\S+)", "$0"));
  return rules;
}

std::string link_at(const LocalPane& pane, StableRowIndex row, std::size_t column) {
  auto [first, lines] = pane.get_lines({row, row + 1});
  if (first != row || lines.empty()) return "no row";
  auto cell = lines.front().get_cell(column);
  if (!cell || !cell->attrs().hyperlink()) return "";
  return cell->attrs().hyperlink()->uri;
}

class PaneLinksTest : public MuxFixture {
 protected:
  const std::vector<surface::Rule> rules_ = url_rules();
};

TEST_F(PaneLinksTest, AChangedRowIsScannedAgain) {
  PaneHarness h;
  h.feed("see https://a.example now\r\n");
  h.pane->apply_hyperlinks({0, 24}, rules_);
  EXPECT_EQ(link_at(*h.pane, 0, 4), "https://a.example");
  h.pane->apply_hyperlinks({0, 24}, rules_);
  EXPECT_EQ(link_at(*h.pane, 0, 4), "https://a.example") << "a second pass keeps the link";

  h.feed("\x1b[1;5Hhttps://b.example");
  h.pane->apply_hyperlinks({0, 24}, rules_);
  EXPECT_EQ(link_at(*h.pane, 0, 4), "https://b.example");
}

struct EdgeCase {
  const char* name;
  std::string rows;  // row 0 fills its 80 columns and wraps onto row 1
  RowRange shown;
  const char* edit;  // rewrites the row outside `shown`, not its wrapping cell
  StableRowIndex row;
  std::size_t column;
  const char* link;
};

TEST_F(PaneLinksTest, ARowOutsideTheRangeThatWrapsIntoItIsScannedWithIt) {
  const std::string dots(72, '.');
  const EdgeCase cases[] = {
      {"the row above changed", dots + "xxxxxxx/example.com/x\r\n", {1, 2}, "\x1b[1;73Hhttps:/", 1, 0,
       "https://example.com/x"},
      {"the row below changed", dots + ". https:zz\r\n", {0, 1}, "\x1b[2;1H//example", 0, 74,
       "https://example"},
  };
  for (const EdgeCase& c : cases) {
    PaneHarness h;
    h.feed(c.rows);
    h.pane->apply_hyperlinks(c.shown, rules_);
    h.feed(c.edit);
    h.pane->apply_hyperlinks(c.shown, rules_);
    EXPECT_EQ(link_at(*h.pane, c.row, c.column), c.link) << c.name;
  }
}

}  // namespace
}  // namespace mux::testing
