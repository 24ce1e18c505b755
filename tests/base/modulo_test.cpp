// The reciprocal remainder against the % operator: divisors of every size, including 1,
// powers of two and the table sizes the engine uses, and numerators across the 64-bit range.
#include "base/modulo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Modulo, SameAsTheOperatorForEveryKindOfDivisor) {
  std::vector<U64> divisors = {1,
                               2,
                               3,
                               7,
                               43690,
                               699050,
                               1398101,
                               1ULL << 32,
                               (1ULL << 32) + 1,
                               0x7FFFFFFFFFFFFFFFULL,
                               0x8000000000000000ULL,
                               ~0ULL - 1,
                               ~0ULL};
  std::vector<U64> numerators = {0, 1, 2, 43689, 43690, 43691, ~0ULL, ~0ULL - 1, 1ULL << 63};
  // A fixed pseudo-random stream for more of both.
  U64 x = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 2000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    numerators.push_back(x);
    if (i % 20 == 0) divisors.push_back(x >> (i % 64));
  }
  for (U64 d : divisors) {
    if (d == 0) continue;
    const Modulo mod(d);
    for (U64 n : numerators) ASSERT_EQ(mod.Of(n), n % d) << n << " % " << d;
    for (U64 n : {d - 1, d, d + 1, 2 * d, 2 * d - 1, 3 * d + 1}) ASSERT_EQ(mod.Of(n), n % d);
  }
}

}  // namespace
