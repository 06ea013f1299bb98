#pragma once

// The rows of a GetLines or push reply as plain text, in order, each with
// its trailing blanks removed: what a test compares against.
//
//   EXPECT_EQ(test_support::line_texts(reply->lines), (std::vector<std::string>{"$ echo hi", "hi"}));

#include <string>
#include <vector>

#include "codec/payloads/line-payloads.h"

namespace test_support {

inline std::vector<std::string> line_texts(const codec::SerializedLines& lines) {
  std::vector<std::string> texts;
  for (const auto& [row, line] : lines.lines) {
    std::string text(line.as_str().view());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace test_support
