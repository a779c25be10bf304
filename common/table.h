// Fixed-size tables indexed from 1, so that algorithms read like their
// descriptions. Access outside 1..N throws std::out_of_range, which the
// program host reports as an internal error instead of corrupting memory.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

namespace orbit {

template <typename T, int N>
class Table1 {
 public:
  static constexpr int kSize = N;
  T& operator[](int i) { return items_.at(Index(i)); }
  const T& operator[](int i) const { return items_.at(Index(i)); }
  T& operator()(int i) { return (*this)[i]; }
  const T& operator()(int i) const { return (*this)[i]; }
  void Fill(const T& value) { items_.fill(value); }
  static constexpr int size() { return N; }

 private:
  static size_t Index(int i) {
    if (i < 1 || i > N) throw std::out_of_range("table index");
    return static_cast<size_t>(i - 1);
  }
  std::array<T, N> items_{};
};

// Two-dimensional table indexed (row, column) from 1.
template <typename T, int Rows, int Cols>
class Table2 {
 public:
  T& operator()(int r, int c) { return items_.at(Index(r, c)); }
  const T& operator()(int r, int c) const { return items_.at(Index(r, c)); }
  void Fill(const T& value) { items_.fill(value); }
  static constexpr int kRows = Rows;
  static constexpr int kCols = Cols;

 private:
  static size_t Index(int r, int c) {
    if (r < 1 || r > Rows || c < 1 || c > Cols)
      throw std::out_of_range("table index");
    return static_cast<size_t>((r - 1) * Cols + (c - 1));
  }
  std::array<T, static_cast<size_t>(Rows) * Cols> items_{};
};

}  // namespace orbit
