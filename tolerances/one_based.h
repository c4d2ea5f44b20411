// OneBased<T, N>: a fixed table numbered 1..N, as the database counts size
// ranges (1..13) and list entries (1..200). Subscripts are plain ints in the
// table's own numbering; the storage behind is 0-based and never shows.
#pragma once

#include <array>
#include <cstddef>

namespace fw {

template <typename T, int N>
struct OneBased {
  static_assert(N > 0);
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  std::array<T, N> items{};  // entry i (1..N) is items[i - 1]

  // Entry i, 1..N; unchecked, as std::array's subscript.
  T& operator[](int i) {
    return items[static_cast<std::size_t>(i - 1)];
  }
  const T& operator[](int i) const {
    return items[static_cast<std::size_t>(i - 1)];
  }
  static constexpr int size() { return N; }
  void fill(const T& value) { items.fill(value); }
  // Entries 1..N in order, for algorithms and printing.
  T* begin() { return items.data(); }
  T* end() { return items.data() + N; }
  const T* begin() const { return items.data(); }
  const T* end() const { return items.data() + N; }
  bool operator==(const OneBased&) const = default;
};

}  // namespace fw
