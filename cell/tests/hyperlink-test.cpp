/*
 * Checks that new_implicit sets the flag and leaves params empty, and that the flag alone makes
 * two links with the same uri unequal.
 */
#include <gtest/gtest.h>

#include "cell/hyperlink.h"

namespace cell {
namespace {

TEST(CellHyperlink, EqualityAndImplicit) {
  Hyperlink implicit = Hyperlink::new_implicit("u");
  EXPECT_TRUE(implicit.implicit);
  EXPECT_TRUE(implicit.params.empty());
  Hyperlink explicit_link{{}, "u", false};
  EXPECT_NE(implicit, explicit_link);
  EXPECT_EQ(explicit_link, (Hyperlink{{}, "u", false}));
  EXPECT_EQ(implicit.debug_string(), "Hyperlink { params: {}, uri: \"u\", implicit: true }");
}

}  // namespace
}  // namespace cell
