#include "config/schema/dynamic-form-cache.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dynamic-value/value.h"

namespace config {
namespace {

TEST(DynamicFormCache, OneConversionPerGeneration) {
  DynamicFormCache cache;
  Config first;
  first.font_size = 10.0;
  Config second;
  second.font_size = 20.0;

  const auto a = cache.get(1, first);
  EXPECT_TRUE(dynamic_value::same_content(*a, first.to_dynamic()));
  // The same generation is the same form, not a new conversion.
  EXPECT_EQ(cache.get(1, first), a);
  // A new generation converts its own record.
  const auto b = cache.get(2, second);
  EXPECT_NE(b, a);
  EXPECT_EQ(*b->as_object()->get_by_str("font_size"), dynamic_value::Value(20.0));
  // A form handed out stays valid after the cache moved on.
  EXPECT_EQ(*a->as_object()->get_by_str("font_size"), dynamic_value::Value(10.0));
  // Going back to an older generation converts again.
  EXPECT_TRUE(dynamic_value::same_content(*cache.get(1, first), *a));
}

TEST(DynamicFormCache, ThreadsShareOneForm) {
  DynamicFormCache cache;
  const Config config;
  std::vector<std::shared_ptr<const dynamic_value::Value>> forms(8);
  std::vector<std::thread> threads;
  for (auto& form : forms) threads.emplace_back([&] { form = cache.get(7, config); });
  for (std::thread& thread : threads) thread.join();
  for (const auto& form : forms) EXPECT_EQ(form, forms.front());
}

}  // namespace
}  // namespace config
