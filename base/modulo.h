// Remainders by a fixed divisor through a precomputed reciprocal: the same result as the
// 64-bit % operator, with multiplications instead of a division.
#pragma once

#include "base/types.h"

class Modulo {
 public:
  // Any divisor from 1 on. The reciprocal is 2^128 / divisor rounded up (0 for divisor 1,
  // whose remainders are all 0).
  explicit Modulo(U64 divisor = 1) : m_divisor(divisor), m_reciprocal(~Wide(0) / divisor + 1) {}

  // n % divisor for every 64-bit n: the low 128 bits of n * reciprocal are the fraction
  // n / divisor - floor(n / divisor) in units of 2^-128, and that fraction times the divisor
  // is the remainder.
  U64 Of(U64 n) const {
    const Wide fraction = m_reciprocal * n;
    const Wide low = Wide(U64(fraction)) * m_divisor >> 64;
    return U64((low + (fraction >> 64) * m_divisor) >> 64);
  }

 private:
  __extension__ typedef unsigned __int128 Wide;
  U64 m_divisor;
  Wide m_reciprocal;
};
