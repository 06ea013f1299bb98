// Opening on first use, against a library every system has (the C maths
// library) and one that no system has.

#include "lazy-library/lazy-library.h"

#include <gtest/gtest.h>
#include <math.h>

// Declared only: the name no library defines.
extern "C" int tondrel_no_such_function();

namespace lazy_library {
namespace {

TEST(LazyLibraryTest, APresentLibraryGivesItsFunctions) {
  LazyLibrary maths("libm.so.6", "the test's maths");
  auto cosine = maths.function<double(double)>("cos");
  ASSERT_TRUE(cosine) << cosine.error().to_string();
  EXPECT_EQ((*cosine)(0.0), 1.0);

  // The slot's own type gives bind its function type, so no template argument is needed. The local
  // name hides floor from math.h.
  double (*floor)(double) = nullptr;
  ASSERT_TRUE(maths.bind(floor, "floor"));
  EXPECT_EQ(floor(2.5), 2.0);
}

TEST(LazyLibraryTest, AMissingSymbolNamesItTheLibraryAndTheFeature) {
  LazyLibrary maths("libm.so.6", "the test's maths");
  auto missing = maths.address("tondrel_no_such_function");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(),
            "libm.so.6 has no tondrel_no_such_function, needed for the test's maths");
  // A failed lookup leaves the handle open and records no failure, unlike a failed open.
  EXPECT_TRUE(maths.address("cos")) << "the library stays usable";
}

TEST(LazyLibraryTest, AnAbsentLibraryNamesItselfAndTheFeatureEveryTime) {
  LazyLibrary absent("libtondrel-absent.so.0", "the test's feature");
  // The text after the second colon is the loader's own reason, stored at the first open.
  const std::string expected =
      "cannot load libtondrel-absent.so.0, needed for the test's feature: "
      "libtondrel-absent.so.0: cannot open shared object file: No such file or directory";
  auto first = absent.open();
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().to_string(), expected);
  // The symbol is not looked up: address returns the stored open failure before it reaches dlsym.
  auto again = absent.function<void()>("anything");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().to_string(), expected);
}

#define PRESENT_FUNCTIONS(X) X(j0) X(j1)
LAZY_LIBRARY_TABLE(PresentFunctions, PRESENT_FUNCTIONS);
// The table uses the undefined name just inside decltype and as a string, so its declaration is
// enough and the test still links.
#define PARTLY_ABSENT_FUNCTIONS(X) X(j0) X(tondrel_no_such_function)
LAZY_LIBRARY_TABLE(PartlyAbsentFunctions, PARTLY_ABSENT_FUNCTIONS);

TEST(LazyLibraryTest, ATableIsBoundWholeOrNotAtAll) {
  LazyTable<PresentFunctions> present("libm.so.6", "the test's maths");
  auto functions = present.get();
  ASSERT_TRUE(functions) << functions.error().to_string();
  EXPECT_EQ((*functions)->j0(0.0), 1.0);
  EXPECT_EQ((*functions)->j1(0.0), 0.0);
  // Both calls return the address of the one table held inside the LazyTable, so equal pointers
  // show that it was not built again.
  EXPECT_EQ(*present.get(), *functions) << "bound once";

  LazyTable<PartlyAbsentFunctions> partly("libm.so.6", "the test's maths");
  // j0 binds before the missing name fails, but that half-filled table is a local of get and is
  // dropped. The second round gets the stored error, as binding is not tried again.
  for (int call = 0; call < 2; ++call) {
    auto missing = partly.get();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(),
              "libm.so.6 has no tondrel_no_such_function, needed for the test's maths");
  }
}

}  // namespace
}  // namespace lazy_library
