// The detailed form of failures handed to Lua by the split and move methods.

#include "lua-api/mux/detailed-error.h"

#include <gtest/gtest.h>

namespace lua_api {
namespace {

// Covers the two shapes detailed_error_text produces: a lone message becomes a quoted string with
// quotes, backslashes and line feeds escaped, while each add_context wraps what is already there
// in an Error block.
TEST(DetailedErrorTest, MessagesAreQuotedAndContextsNest) {
  EXPECT_EQ(detailed_error_text(errors::Error("pane_id 4 invalid")), "\"pane_id 4 invalid\"");
  EXPECT_EQ(detailed_error_text(errors::Error("domain name \"x\" is invalid.\nsee \\docs")),
            R"("domain name \"x\" is invalid.\nsee \\docs")");
  EXPECT_EQ(detailed_error_text(
                errors::Error("domain id 7 is invalid").add_context("resolve_spawn_tab_domain")),
            "Error {\n"
            "    context: \"resolve_spawn_tab_domain\",\n"
            "    source: \"domain id 7 is invalid\",\n"
            "}");
  // The context added last ends up outermost. Each level indents four spaces deeper, so the fields
  // of the block for "inner" sit at eight spaces and its closing brace at four.
  EXPECT_EQ(detailed_error_text(errors::Error("refused").add_context("inner").add_context("outer")),
            "Error {\n"
            "    context: \"outer\",\n"
            "    source: Error {\n"
            "        context: \"inner\",\n"
            "        source: \"refused\",\n"
            "    },\n"
            "}");
}

}  // namespace
}  // namespace lua_api
