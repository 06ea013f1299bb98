#pragma once

// The process's standard error sent to a file for one test, for output that
// would flood the test's log (a program's whole standard error passed on),
// and put back when the object goes.
//
//   test_support::ScopedStderrFile err;
//   ... code that writes to fd 2 ...
//   EXPECT_NE(err.text().find("said"), std::string::npos);

#include <string>

#include "test-support/temp-dir.h"

namespace test_support {

class ScopedStderrFile {
 public:
  ScopedStderrFile();
  ScopedStderrFile(const ScopedStderrFile&) = delete;
  ScopedStderrFile& operator=(const ScopedStderrFile&) = delete;
  ~ScopedStderrFile();

  // What was written to standard error so far.
  std::string text() const;

 private:
  TempDir dir_;
  int saved_ = -1;
};

}  // namespace test_support
