// corvane.format from Lua: item lists with the exact bytes they give, and
// the exact errors of lists and items that do not convert.

#include <string>

#include "lua-api/vantile-funcs/tests/module-fixture.h"

namespace lua_api::vantile_funcs {
namespace {

// Runs corvane.format inside a real Lua state and compares what a script would get. Each test
// passes Lua source for the argument to format, which has the fixture evaluate the call and return
// either the rendered text or the error text as one string. Success and failure cases can
// therefore share the same kind of table and the same comparison. The fixture builds a fresh state
// for each test, so nothing carries over between them.
class FormatLuaTest : public ModuleFixture {
 protected:
  // The source is pasted between the parentheses unquoted: an empty string calls the function with
  // no argument, and a Lua string needs its own quotes.
  std::string format(const std::string& items) { return eval("corvane.format(" + items + ")"); }
};

TEST_F(FormatLuaTest, RendersItemLists) {
  // The AnsiColor names cover both halves of the sixteen colours: Maroon is 31 and Red its bright
  // form 91, Navy as a background is 44 and White 107. In the status bar row, bold is written
  // first as a reset with 1, then yellow as 93, then the text; ResetAttributes takes effect before
  // the following space, which is why the space comes after the reset. Setting bold twice writes
  // it once. Backslashes meant for Lua are doubled, so that Lua and not C++ decodes the tab and
  // the emoji.
  const std::pair<const char*, std::string> cases[] = {
      {"{}", ""},
      {"{ {Text = 'a'} }", "a"},
      {"{ {Foreground = {AnsiColor = 'Red'}}, {Text = 'hi'} }", "\x1b[91mhi\x1b[39m"},
      {"{ {Foreground = {AnsiColor = 'Maroon'}}, {Text = 'hi'} }", "\x1b[31mhi\x1b[39m"},
      {"{ {Foreground = {AnsiColor = 'Grey'}}, {Text = 'hi'} }", "\x1b[90mhi\x1b[39m"},
      {"{ {Background = {AnsiColor = 'Navy'}}, {Text = 'hi'} }", "\x1b[44mhi\x1b[49m"},
      {"{ {Background = {AnsiColor = 'White'}}, {Text = 'hi'} }", "\x1b[107mhi\x1b[49m"},
      {"{ {Foreground = {Color = '#ff0000'}}, {Text = 'x'} }", "\x1b[38:2::255:0:0mx\x1b[39m"},
      {"{ {Background = {Color = 'navy'}}, {Text = 'x'} }", "\x1b[48:2::0:0:128mx\x1b[49m"},
      // Colour text that does not parse shows as white, without an error.
      {"{ {Foreground = {Color = 'no such colour'}}, {Text = 'x'} }",
       "\x1b[38:2::255:255:255mx\x1b[39m"},
      {"{ {Foreground = {AnsiColor = 'Red'}}, {Text = 'a'}, {Foreground = 'Default'}, {Text = 'b'} "
       "}",
       "\x1b[91ma\x1b[39mb"},
      // The status bar of the Tondrel layer.
      {"{ {Attribute = {Intensity = 'Bold'}}, {Foreground = {AnsiColor = 'Yellow'}},"
       "  {Text = 'asking'}, 'ResetAttributes', {Text = ' '} }",
       "\x1b(B\x1b[0;1m\x1b[93masking\x1b(B\x1b[0m "},
      {"{ {Attribute = {Intensity = 'Half'}}, {Text = ' · '}, 'ResetAttributes' }",
       "\x1b(B\x1b[0;2m · \x1b(B\x1b[0m"},
      {"{ {Attribute = {Italic = true}}, {Text = 'i'} }", "\x1b(B\x1b[0m\x1b[3mi\x1b(B\x1b[0m"},
      {"{ {Attribute = {Underline = 'Curly'}}, {Text = 'u'} }", "\x1b(B\x1b[0mu\x1b(B\x1b[0m"},
      {"{ {Attribute = {Intensity = 'Bold'}}, {Attribute = {Intensity = 'Bold'}}, {Text = 'b'} }",
       "\x1b(B\x1b[0;1mb\x1b(B\x1b[0m"},
      {"{ {Attribute = {Reverse = true}}, {Attribute = {StrikeThrough = true}}, {Text = 'r'} }",
       "\x1b(B\x1b[0;7m\x1b[9mr\x1b(B\x1b[0m"},
      // An empty text still writes the pending attributes.
      {"{ {Foreground = {AnsiColor = 'Red'}}, {Text = ''} }", "\x1b[91m\x1b[39m"},
      // Attributes that no text follows write nothing.
      {"{ {Foreground = {AnsiColor = 'Red'}} }", ""},
      {"{ {Attribute = {Foreground = {PaletteIndex = 9}}}, {Text = 'hi'} }", "\x1b[91mhi\x1b[39m"},
      {"{ {Attribute = {Foreground = {TrueColorWithDefaultFallback = '#00ff00'}}}, {Text = 'g'} }",
       "\x1b[38:2::0:255:0mg\x1b[39m"},
      {"{ {Attribute = {Hyperlink = {uri = 'https://example.com/', params = {}, implicit = "
       "false}}},"
       "  {Text = 'link'} }",
       "\x1b]8;;https://example.com/\x1b\\link\x1b]8;;\x1b\\"},
      // Entries after a hole are not read.
      {"{ {Text = 'a'}, nil, {Text = 'b'} }", "a"},
      {"{ {Text = 'a'}, [3] = {Text = 'c'}, key = {Text = 'k'} }", "a"},
      // Text is written as it is.
      {"{ {Text = 'tab\\tand \\u{1F600}'} }", "tab\tand \U0001F600"},
  };
  // The item source labels a failure. A list that is wrongly rejected shows up here too, as a
  // mismatch against its error text.
  for (const auto& [items, expected] : cases) EXPECT_EQ(format(items), expected) << items;
}

TEST_F(FormatLuaTest, ReadsTheListWithoutMetamethods) {
  // This __index answers every key, so a reader that honoured it would never reach the nil that
  // ends a list.
  EXPECT_EQ(format("setmetatable({}, {__index = function() return {Text = 'meta'} end})"), "");
  // The __len claims four entries more than the list holds; only the one that is really there may
  // be rendered.
  EXPECT_EQ(format("setmetatable({ {Text = 'a'} }, {__len = function() return 5 end})"), "a");
}

TEST_F(FormatLuaTest, RejectsWhatIsNotAnItemList) {
  // The position is 1 even for a fault deep inside an item, because the whole list is the first
  // argument.
  const std::string item = "error: bad argument #1: error converting Lua ";
  // A value that is no list at all fails with the Vec target, and a missing argument counts as
  // nil. Once the list is accepted, the error names the kind of the failing item, such as integer
  // for 5, and the FormatItem target, even when the fault lies in a nested colour or attribute.
  // Variants with a value must be tables with exactly one key, and ResetAttributes must be a bare
  // string. Names are matched by case, so 'red' fails where 'Red' works. In the last row a good
  // item comes first, yet the error is the whole result.
  const std::pair<const char*, std::string> cases[] = {
      {"", item + "nil to Vec<vantile_funcs::FormatItem> (expected table)"},
      {"'text'", item + "string to Vec<vantile_funcs::FormatItem> (expected table)"},
      {"{ {Text = 'a', Foreground = 'Default'} }",
       item + "table to vantile_funcs::FormatItem (Expected a valid `FormatItem` variant name as "
              "single key in object, but there are 2 keys)"},
      {"{ {} }",
       item + "table to vantile_funcs::FormatItem (Expected a valid `FormatItem` variant name as "
              "single key in object, but there are 0 keys)"},
      {"{ {ResetAttributes = true} }",
       item + "table to vantile_funcs::FormatItem (`ResetAttributes` is not a valid FormatItem "
              "variant. Did you mean `ResetAttributes`? The other option is `Attribute`, "
              "`Background`, `Foreground`, `Text`)"},
      {"{ 'Text' }",
       item + "string to vantile_funcs::FormatItem (`Text` is not a valid FormatItem variant. "
              "Did you mean `Text`? The other option is `Attribute`, `Background`, `Foreground`, "
              "`ResetAttributes`)"},
      {"{ 'resetattributes' }",
       item + "string to vantile_funcs::FormatItem (`resetattributes` is not a valid FormatItem "
              "variant. Did you mean `ResetAttributes`? The other option is `Attribute`, "
              "`Background`, `Foreground`, `Text`)"},
      {"{ 5 }",
       item + "integer to vantile_funcs::FormatItem (Cannot convert `I64` to `FormatItem`)"},
      {"{ true }",
       item + "boolean to vantile_funcs::FormatItem (Cannot convert `Bool` to `FormatItem`)"},
      {"{ {Foreground = 'Red'} }",
       item + "table to vantile_funcs::FormatItem (`Red` is not a valid FormatColor variant. "
              "Possible alternatives are `AnsiColor`, `Color`, `Default`)"},
      {"{ {Foreground = {Default = true}} }",
       item + "table to vantile_funcs::FormatItem (`Default` is not a valid FormatColor variant. "
              "Did you mean `Default`? The other option is `AnsiColor`, `Color`)"},
      {"{ {Foreground = {AnsiColor = 'red'}} }",
       item + "table to vantile_funcs::FormatItem (`red` is not a valid AnsiColor variant.  There "
              "are too many alternatives to list here; consult the documentation in "
              "docs/configuration.md (installed in share/doc/tondrel-tty/))"},
      {"{ {Attribute = {Foreground = {AnsiColor = 'Red'}}} }",
       item + "table to vantile_funcs::FormatItem (`AnsiColor` is not a valid ColorAttribute "
              "variant. Possible alternatives are `Default`, `PaletteIndex`, "
              "`TrueColorWithDefaultFallback`, `TrueColorWithPaletteFallback`)"},
      {"{ {Attribute = {Foreground = {TrueColorWithDefaultFallback = 'nope'}}} }",
       item + "table to vantile_funcs::FormatItem (unknown color name: nope)"},
      {"{ {Attribute = 'Bold'} }",
       item + "table to vantile_funcs::FormatItem (`Bold` is not a valid AttributeChange variant.  "
              "There are too many alternatives to list here; consult the documentation in "
              "docs/configuration.md (installed in share/doc/tondrel-tty/))"},
      {"{ {Text = 'ok'}, {Text = {}} }",
       item + "table to vantile_funcs::FormatItem (Cannot convert `Object` to `String`)"},
  };
  // The error text is compared whole, so a change of wording in the conversion code has to be made
  // here as well.
  for (const auto& [items, expected] : cases) EXPECT_EQ(format(items), expected) << items;
}

}  // namespace
}  // namespace lua_api::vantile_funcs
