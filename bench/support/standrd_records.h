// The generated Standrd records of the benchmarks that fill a file of today's Standrd
// layout, and their name order computed from them alone (what a page by name must show).
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "demo/data_files.h"

namespace qx::bench {

// Record i: a mixed-case name from a pseudo-random number, so that the name order differs
// from record order and has a few duplicates.
inline void MakeStandrdRecord(uint64_t i, StandrdRecord* r) {
  uint64_t x = i * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  char name[8];
  for (int k = 0; k < 7; ++k) {
    name[k] = static_cast<char>((k == 0 ? 'A' : 'a') + x % 26);
    x /= 26;
  }
  name[7] = 0;
  r->CUSID = static_cast<LONG>(i + 1);
  r->NAME = std::string(name) + " " + std::to_string(i % 97);
  r->SUBURB = "Suburb " + std::to_string(i % 500);
}

// A record in the name order: its name upper-cased (the key compares without regard to
// case; generated names are at most 10 characters, all above the blank, so zero padding
// sorts as the key's blank padding does), then its record pointer (record i + 1).
struct Ordered {
  std::array<char, 12> name{};
  uint32_t id = 0;
  bool operator<(const Ordered& o) const { return name != o.name ? name < o.name : id < o.id; }
};

inline std::array<char, 12> UpperName(std::string_view text) {
  std::array<char, 12> a{};
  size_t n = std::min(text.size(), a.size());
  for (size_t i = 0; i < n; ++i) a[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  while (n > 0 && a[n - 1] == ' ') a[--n] = 0;
  return a;
}

// Records 0 .. n-1 of MakeStandrdRecord in the order of their name key.
inline std::vector<Ordered> StandrdNameOrder(uint64_t n) {
  std::vector<Ordered> v(n);
  StandrdRecord r;
  for (uint64_t i = 0; i < n; ++i) {
    MakeStandrdRecord(i, &r);
    v[i].name = UpperName(r.NAME.view());
    v[i].id = static_cast<uint32_t>(i + 1);
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The first place in the order whose name is at or after `text`, and the first after it.
inline size_t LowerBound(const std::vector<Ordered>& order, std::string_view text) {
  Ordered probe;
  probe.name = UpperName(text);
  return static_cast<size_t>(std::lower_bound(order.begin(), order.end(), probe) - order.begin());
}
inline size_t UpperBound(const std::vector<Ordered>& order, std::string_view text) {
  Ordered probe;
  probe.name = UpperName(text);
  probe.id = UINT32_MAX;
  return static_cast<size_t>(std::upper_bound(order.begin(), order.end(), probe) - order.begin());
}

}  // namespace qx::bench
