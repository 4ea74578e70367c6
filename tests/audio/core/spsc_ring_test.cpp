/*
 * Checks that the ring hands items over in order, first on one thread at its full and empty
 * limits, then between a producer and a consumer thread. Both sides yield and retry when refused.
 */
#include "audio/core/spsc_ring.h"

#include <gtest/gtest.h>

#include <thread>

namespace molvar::audio {
namespace {

TEST(SpscRing, RefusesWhenFullAndKeepsOrder) {
  SpscRing<int, 4> ring;
  EXPECT_FALSE(ring.pop());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.push(i));
  EXPECT_FALSE(ring.push(99));
  EXPECT_EQ(ring.pop(), 0);
  // The pop freed one place, so this fifth item must fit and still come out last.
  EXPECT_TRUE(ring.push(4));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(ring.pop(), i);
  EXPECT_FALSE(ring.pop());
}

TEST(SpscRing, CarriesEveryItemInOrderBetweenTwoThreads) {
  struct Item {
    std::uint64_t sequence;
    std::uint64_t check;  // written with the sequence; a torn copy would not match
  };
  constexpr std::uint64_t kItems = 200000;
  SpscRing<Item, 64> ring;
  std::thread producer([&] {
    for (std::uint64_t i = 0; i < kItems;) {
      if (ring.push(Item{i, ~i})) {
        ++i;
      } else {
        std::this_thread::yield();
      }
    }
  });
  std::uint64_t expected = 0;
  // Failures are gathered in a flag because an ASSERT here would return before the join, and
  // destroying a joinable thread ends the program.
  bool inOrder = true;
  while (expected < kItems) {
    if (const auto item = ring.pop()) {
      inOrder = inOrder && item->sequence == expected && item->check == ~expected;
      ++expected;
    } else {
      std::this_thread::yield();
    }
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_FALSE(ring.pop());
}

}  // namespace
}  // namespace molvar::audio
