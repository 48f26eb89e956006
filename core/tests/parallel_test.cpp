#include "sheetcore/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace sheetcore {
namespace {

TEST(ForEachOnAllCores, RunsEveryItemExactlyOnce) {
    for (const unsigned threads : {0u, 1u, 2u, 3u, 8u}) {
        for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
            std::vector<std::atomic<int>> runs(count);
            forEachOnAllCores(
                count, [&](std::size_t i) { ++runs[i]; }, threads);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1)
                    << "item " << i << " of " << count << ", " << threads << " threads";
        }
    }
}

TEST(ForEachOnAllCores, FailureOfOneItemReachesTheCaller) {
    std::atomic<int> started{0};
    EXPECT_THROW(forEachOnAllCores(
                     100,
                     [&](std::size_t i) {
                         ++started;
                         if (i == 3)
                             throw std::runtime_error("item 3");
                     },
                     2),
                 std::runtime_error);
    EXPECT_GE(started.load(), 4);
}

} // namespace
} // namespace sheetcore
