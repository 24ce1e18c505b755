// Reading numbers from command words: leading numbers saturating at the range, the clamp to
// int, and seconds to milliseconds.
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Numbers, LeadingNumbersSaturate) {
  EXPECT_EQ(ReadInt("42abc"), 42);
  EXPECT_EQ(ReadInt("abc"), 0);
  EXPECT_EQ(ReadInt("-17"), -17);
  EXPECT_EQ(ReadInt("99999999999"), INT_MAX);
  EXPECT_EQ(ReadInt("-99999999999"), INT_MIN);
  EXPECT_EQ(ReadLong("99999999999"), 99999999999LL);
  EXPECT_EQ(ReadLong("999999999999999999999999"), LLONG_MAX);
  EXPECT_EQ(ClampToInt(10LL * INT_MAX), INT_MAX);
}

TEST(Numbers, SecondsToMilliseconds) {
  EXPECT_EQ(SecondsToMs("0.5"), 500);
  EXPECT_EQ(SecondsToMs("5"), 5000);
  EXPECT_EQ(SecondsToMs("1.0009"), 1000);  // truncated
  EXPECT_EQ(SecondsToMs("0"), 1);
  EXPECT_EQ(SecondsToMs("0.0001"), 1);
  EXPECT_EQ(SecondsToMs("-5"), 1);
  EXPECT_EQ(SecondsToMs("abc"), 1);
  EXPECT_EQ(SecondsToMs("nan"), 1);
  EXPECT_EQ(SecondsToMs("99999999999"), INT_MAX);
  EXPECT_EQ(SecondsToMs("inf"), INT_MAX);
}

}  // namespace
