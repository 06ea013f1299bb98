// The main of every test binary: GoogleTest's own, except that a run in which
// every selected test skipped itself exits with 77, which CTest reports as
// skipped. CTest runs a whole suite per test (cmake/gtest-suites.cmake), so
// without it a suite whose peer program is missing would show as passed.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (status == 0 && run.test_to_run_count() > 0 &&
      run.skipped_test_count() == run.test_to_run_count()) {
    return 77;
  }
  return status;
}
