// Installs the process logger, logs the records given as arguments
// ("LEVEL|target|message") and prints the kept ring entries to standard output
// as "LEVEL|target|message" lines, followed by "max=<level>".

#include <cstdio>
#include <string>
#include <string_view>

#include "logging/log.h"
#include "startup-env/logger.h"
#include "startup-env/ring-log.h"

int main(int argc, char** argv) {
  startup_env::setup_logger();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    auto first = arg.find('|');
    auto second = arg.find('|', first == std::string_view::npos ? arg.size() : first + 1);
    if (second == std::string_view::npos) {
      std::fprintf(stderr, "bad record argument: %s\n", argv[i]);
      return 2;
    }
    auto level = logging::parse_level(arg.substr(0, first));
    if (!level) {
      std::fprintf(stderr, "bad level in: %s\n", argv[i]);
      return 2;
    }
    logging::log(*level, arg.substr(first + 1, second - first - 1), "{}",
                 arg.substr(second + 1));
  }
  if (logging::Logger* logger = logging::current_logger()) logger->flush();
  for (const auto& entry : startup_env::get_log_lines()) {
    std::printf("%s|%s|%s\n", std::string(logging::level_name(entry.level)).c_str(),
                entry.target.c_str(), entry.msg.c_str());
  }
  std::printf("max=%s\n", std::string(logging::level_name(logging::max_level())).c_str());
  return 0;
}
