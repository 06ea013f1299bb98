/*
 * Follows a chain from the given link through source() until nullptr, gathering display texts as a
 * list or as one line with the outermost text first.
 */
#include "vantile/error/chained-error.h"

namespace vantile {

std::vector<std::string> chain_texts(const ChainedError& error) {
  std::vector<std::string> texts;
  for (const ChainedError* link = &error; link != nullptr; link = link->source()) {
    texts.push_back(link->display());
  }
  return texts;
}

std::string chain_to_string(const ChainedError& error) {
  std::string text;
  for (const std::string& piece : chain_texts(error)) {
    if (!text.empty()) text += ": ";
    text += piece;
  }
  return text;
}

}  // namespace vantile
