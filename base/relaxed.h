// A value that one thread changes while others may read it at any time: every load and store
// is whole and relaxed, as cheap as a plain one, and orders nothing else.
#pragma once

#include <atomic>

template <typename T>
class Relaxed {
 public:
  constexpr Relaxed(T value = T()) : m_value(value) {}
  operator T() const { return m_value.load(std::memory_order_relaxed); }
  Relaxed& operator=(T value) {
    m_value.store(value, std::memory_order_relaxed);
    return *this;
  }
  // A load and a store, not one indivisible step: only one thread may count.
  Relaxed& operator++() { return *this = T(*this + 1); }
  Relaxed& operator--() { return *this = T(*this - 1); }

 private:
  std::atomic<T> m_value;
};
