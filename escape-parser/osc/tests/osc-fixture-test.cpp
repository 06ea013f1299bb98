// OSC sequences as real shells and tools write them (see
// scripts/make-osc-fixtures), decoded through the byte-level state machine.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/tests/sequence-decoder.h"
#include "escape-parser/osc/osc.h"

namespace escape_parser::osc {
namespace {

using Osc = OperatingSystemCommand;
using F = FinalTermSemanticPrompt;

std::vector<Osc> decode_fixture(const std::string& name) {
  const std::string path = std::string(TONDREL_TEST_DATA_DIR) + "/osc/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return testing::decode_stream(bytes).osc;
}

TEST(OscFixture, ClipboardFromPrintfAndBase64) {
  EXPECT_EQ(decode_fixture("osc52-set.bin"),
            (std::vector<Osc>{Osc::SetSelection{Selection::CLIPBOARD, "hello, clipboard"}}));
  EXPECT_EQ(decode_fixture("osc52-query.bin"),
            std::vector<Osc>{Osc::QuerySelection{Selection::CLIPBOARD}});
}

TEST(OscFixture, HyperlinksFromLs) {
  const auto values = decode_fixture("osc8-ls.bin");
  ASSERT_EQ(values.size(), 4u);
  const char* names[] = {"/tmp/tondrel-osc-fixture/alpha.txt", "/tmp/tondrel-osc-fixture/b%20c.md"};
  for (int i = 0; i < 2; ++i) {
    const auto* open = values[2 * i].get<Osc::SetHyperlink>();
    ASSERT_TRUE(open && open->value) << values[2 * i].debug_string();
    EXPECT_TRUE(open->value->params.empty());
    EXPECT_FALSE(open->value->implicit);
    EXPECT_TRUE(open->value->uri.starts_with("file://")) << open->value->uri;
    EXPECT_TRUE(open->value->uri.ends_with(names[i])) << open->value->uri;
    EXPECT_EQ(values[2 * i + 1], Osc(Osc::SetHyperlink{std::nullopt}));
  }
}

TEST(OscFixture, WorkingDirectoryFromAShell) {
  const auto values = decode_fixture("osc7-cwd.bin");
  ASSERT_EQ(values.size(), 1u);
  const auto* cwd = values[0].get<Osc::CurrentWorkingDirectory>();
  ASSERT_NE(cwd, nullptr) << values[0].debug_string();
  EXPECT_TRUE(cwd->value.starts_with("file://")) << cwd->value;
  EXPECT_TRUE(cwd->value.ends_with("/tmp/tondrel-osc-fixture")) << cwd->value;
}

TEST(OscFixture, PromptMarksFromInteractiveBash) {
  const Osc prompt = Osc::FinalTermSemanticPrompt{
      F::FreshLineAndStartPrompt{std::nullopt, FinalTermClick::MultipleLine}};
  const Osc input =
      Osc::FinalTermSemanticPrompt{F::MarkEndOfPromptAndStartOfInputUntilNextMarker{}};
  const Osc output = Osc::FinalTermSemanticPrompt{F::MarkEndOfInputAndStartOfOutput{}};
  auto status = [](int s) {
    return Osc(Osc::FinalTermSemanticPrompt{F::CommandStatus{s, std::nullopt}});
  };
  // Empty lines redraw the prompt; "false" ends with status 1.
  EXPECT_EQ(decode_fixture("osc133-bash.bin"),
            (std::vector<Osc>{status(0), prompt, input, output, status(0), prompt, input, prompt,
                              input, output, status(1), prompt, input, prompt, input, output}));
}

TEST(OscFixture, InlineFileWithWrappedBase64) {
  const auto values = decode_fixture("osc1337-file.bin");
  ASSERT_EQ(values.size(), 1u);
  const auto* command = values[0].get<Osc::ITermProprietary>();
  ASSERT_NE(command, nullptr) << values[0].debug_string();
  const auto* file = command->value.get<ITermProprietary::File>();
  ASSERT_NE(file, nullptr) << values[0].debug_string();
  std::vector<std::uint8_t> every_byte(256);
  for (int i = 0; i < 256; ++i) every_byte[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(file->value->name, "bytes.bin");
  EXPECT_EQ(file->value->size, 256u);
  EXPECT_TRUE(file->value->inline_);
  EXPECT_TRUE(file->value->preserve_aspect_ratio);
  EXPECT_TRUE(file->value->width.is_automatic());
  EXPECT_EQ(file->value->data, every_byte);
}

TEST(OscFixture, UserVariableFromShellIntegration) {
  EXPECT_EQ(decode_fixture("osc1337-setuservar.bin"),
            (std::vector<Osc>{
                Osc::ITermProprietary{ITermProprietary::SetUserVar{"user_name", "tondrel ✓"}}}));
}

}  // namespace
}  // namespace escape_parser::osc
