#pragma once

// python3-dbusmock, the stand-in D-Bus services of the tests (the settings
// portal, the notification daemon).

#include <string>

#include "test-support/child-process.h"

namespace test_support {

// The first Python that has dbusmock: the system's, which the Debian package
// serves, may not be the first python3 in PATH. Empty when none has it.
inline std::string python_with_dbusmock() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    if (run_quiet({python, "-c", "import dbusmock"}) == 0) return python;
  }
  return {};
}

}  // namespace test_support
