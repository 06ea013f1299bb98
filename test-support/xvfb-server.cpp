/*
 * Starts Xvfb with `-displayfd 1`, which has the server choose a free display number and write it
 * to descriptor 1; the first line read becomes the ":N" name.
 */
#include "test-support/xvfb-server.h"

#include <fmt/format.h>

namespace test_support {

std::optional<XvfbServer> XvfbServer::start(int width, int height) {
  auto process = BackgroundProcess::start({"Xvfb", "-displayfd", "1", "-screen", "0",
                                           fmt::format("{}x{}x24", width, height), "-nolisten",
                                           "tcp", "-noreset"});
  if (!process) return std::nullopt;
  std::string display = ":" + process->first_line();
  return XvfbServer(std::move(*process), std::move(display));
}

}  // namespace test_support
