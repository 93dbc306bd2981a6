#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Work shared among the cores: the as-built evaluations of mode 2 with real
// diodes take microseconds to milliseconds each, and each stands alone.

// How many threads `items` evaluations are shared among: up to four cores,
// never more threads than items.
inline size_t CoresFor(size_t items) {
  return std::min(items, std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4));
}

// Runs share(first, step) for first = 0 … threads − 1 at once, the calling
// thread taking first = 0; a share is the items first, first + step, … and
// writes only its own results, so the answer is the same whatever the
// threads. Where no thread can be had, the calling thread runs that share
// as well.
template <typename Share>
void RunShares(size_t threads, const Share& share) {
  std::vector<std::jthread> helpers;
  for (size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back([&share, t, threads] { share(t, threads); });
    } catch (const std::system_error&) {
      share(t, threads);
    }
  }
  if (threads > 0) share(0, threads);
}
