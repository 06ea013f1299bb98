// The host-key mismatch warning and the answers that trust a host.

#include <gtest/gtest.h>

#include "mux/ssh/host-key-mismatch.h"

namespace mux {
namespace {

// Checks the warning for a changed host key entry by entry, then which typed answers accept a
// host. text_of gives an empty string for a change that is not text, so a comparison also fails
// when an attribute stands where text is expected.
std::string text_of(const surface::Change& change) {
  const auto* text = std::get_if<surface::Change::Text>(&change.value);
  return text ? text->text : std::string();
}

TEST(HostKeyMismatchTest, SixteenChangesWithTheHostLinesLast) {
  auto changes = host_key_mismatch_changes(
      {"gw1:22", "SHA256:abc", std::optional<std::string>("/home/me/.ssh/known_hosts")});
  ASSERT_EQ(changes.size(), 16u);
  // A terminal draws a double-height line as two rows, one for each half, so each row needs its
  // own attribute.
  EXPECT_EQ(changes[1], surface::Change(surface::Change::LineAttribute{
                            surface::LineAttribute::DoubleHeightTopHalfLine}));
  EXPECT_EQ(text_of(changes[2]), "REMOTE HOST IDENTIFICATION CHANGED\r\n");
  EXPECT_EQ(changes[3], surface::Change(surface::Change::LineAttribute{
                            surface::LineAttribute::DoubleHeightBottomHalfLine}));
  EXPECT_EQ(text_of(changes[5]), "SOMEONE MAY BE DOING SOMETHING NASTY!\r\n");
  EXPECT_EQ(text_of(changes[15]),
            "The host is gw1:22, and its fingerprint is\r\nSHA256:abc\r\n"
            "If the administrator confirms that the key has changed, you can\r\n"
            "fix this for yourself by removing the offending entry from\r\n"
            "/home/me/.ssh/known_hosts and then try connecting again.\r\n");

  auto without_file = host_key_mismatch_changes({"gw1:22", "SHA256:abc", std::nullopt});
  ASSERT_EQ(without_file.size(), 16u);
  EXPECT_EQ(text_of(without_file[15]), "The host is gw1:22, and its fingerprint is\r\nSHA256:abc\r\n");
}

TEST(HostKeyMismatchTest, ServerTextsLoseTheirControls) {
  // ESC and BEL each become U+FFFD while the printable "]0;x" stays, so a host name cannot set the
  // terminal's title.
  auto changes = host_key_mismatch_changes({"gw1:22\x1b]0;x\a", "SHA256:abc", std::nullopt});
  EXPECT_EQ(text_of(changes[15]),
            "The host is gw1:22\uFFFD]0;x\uFFFD, and its fingerprint is\r\nSHA256:abc\r\n");
}

TEST(HostKeyAnswerTest, OnlyTheFourYesFormsTrust) {
  for (std::string_view yes : {"y", "Y", "yes", "YES"}) EXPECT_TRUE(accepts_host(yes)) << yes;
  // Answers are compared exactly, with no trimming or case folding: "Yes" and "y " refuse, as does
  // Enter alone.
  for (std::string_view no : {"Yes", "y ", "", "n", "yes please"}) {
    EXPECT_FALSE(accepts_host(no)) << no;
  }
}

}  // namespace
}  // namespace mux
