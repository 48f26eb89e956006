/*
 * Tests forEachInOrder, which makes items on worker threads and uses them strictly by rising
 * index, passing each from make to use through one of a fixed number of slots. The use callbacks
 * fill plain vectors without a lock, so the tests count on uses not overlapping. Beyond the normal
 * run they cover a use that ends the loop early and exceptions thrown from either callback.
 */
#include "sheetcore/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace sheetcore {
namespace {

// The combinations include no items, fewer items than slots, a single slot and a thread count of
// 0.
TEST(ForEachInOrder, UsesEveryItemOnceInOrderWithinTheSlots) {
    for (const unsigned threads : {0u, 1u, 2u, 3u, 8u}) {
        for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
            for (const std::size_t slots : {1u, 3u, 64u}) {
                std::vector<std::atomic<int>> made(count);
                // Plain values written by a make and read by the matching use: this holds only if
                // a slot is not refilled before its item has been used.
                std::vector<std::size_t> held(slots, 0);
                std::vector<std::size_t> usedItems;
                std::atomic<std::size_t> usedCount{0};
                std::atomic<bool> tooFarAhead{false};
                std::atomic<bool> badWorker{false};
                forEachInOrder(
                    count, slots,
                    [&](std::size_t item, std::size_t slot, unsigned worker) {
                        // An item may be made only while it is less than slots ahead of the uses.
                        // With 3 slots and items 0 and 1 used, item 4 may be made, but item 5 must
                        // wait because its slot 2 still holds item 2.
                        if (item >= usedCount.load() + slots)
                            tooFarAhead = true;
                        // The bound is workerCount(threads) and not threads itself, which would
                        // reject every worker when 0 is passed.
                        if (worker >= workerCount(threads))
                            badWorker = true;
                        ++made[item];
                        held[slot] = item;
                    },
                    [&](std::size_t item, std::size_t slot) {
                        EXPECT_EQ(held[slot], item);
                        EXPECT_EQ(slot, item % slots);
                        usedItems.push_back(item);
                        // Must be set before returning: once the use is over the slot may be
                        // refilled, and a late count would make a proper make look too far ahead.
                        usedCount = item + 1;
                        return true;
                    },
                    threads);
                const std::string where = std::to_string(count) + " items, " +
                                          std::to_string(slots) + " slots, " +
                                          std::to_string(threads) + " threads";
                // Has to stop the test on a mismatch, since the loop below indexes usedItems up to
                // count.
                ASSERT_EQ(usedItems.size(), count) << where;
                for (std::size_t i = 0; i < count; ++i) {
                    EXPECT_EQ(usedItems[i], i) << where;
                    EXPECT_EQ(made[i].load(), 1) << where;
                }
                EXPECT_FALSE(tooFarAhead.load()) << where;
                EXPECT_FALSE(badWorker.load()) << where;
            }
        }
    }
}

TEST(ForEachInOrder, StopsWhenTheUseSaysSo) {
    for (const unsigned threads : {1u, 2u, 4u}) {
        std::vector<std::size_t> usedItems;
        std::atomic<std::size_t> made{0};
        forEachInOrder(
            500, 8, [&](std::size_t, std::size_t, unsigned) { ++made; },
            [&](std::size_t item, std::size_t) {
                usedItems.push_back(item);
                // Item 41 is the first to return false and still counts as used, which makes 42
                // items, 0 to 41.
                return item < 41;
            },
            threads);
        ASSERT_EQ(usedItems.size(), 42u) << threads << " threads";
        EXPECT_EQ(usedItems.back(), 41u);
        // Makes may have run ahead by the 8 slots, plus one per thread as slack: with 2 threads at
        // most 52 of the 500.
        EXPECT_LE(made.load(), 42u + 8u + threads) << threads << " threads";
    }
}

// The items before a failed one are still used, none after it, and the failure reaches the
// caller; a later item failing as well does not hide the first.
TEST(ForEachInOrder, FailureOfAMakeReachesTheCallerAfterTheItemsBeforeIt) {
    for (const unsigned threads : {1u, 2u, 4u}) {
        std::vector<std::size_t> usedItems;
        try {
            forEachInOrder(
                300, 16,
                [&](std::size_t item, std::size_t, unsigned) {
                    // With several threads item 58 can fail before 57 does, yet the error that
                    // arrives must be that of 57.
                    if (item == 57 || item == 58)
                        throw std::runtime_error("item " + std::to_string(item));
                },
                [&](std::size_t item, std::size_t) {
                    usedItems.push_back(item);
                    return true;
                },
                threads);
            ADD_FAILURE() << "no failure, " << threads << " threads";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "item 57");
        }
        // Items 0 to 56 were made without failure, so all 57 of them must have been used.
        ASSERT_EQ(usedItems.size(), 57u) << threads << " threads";
        EXPECT_EQ(usedItems.back(), 56u);
    }
}

TEST(ForEachInOrder, FailureOfAUseReachesTheCaller) {
    std::vector<std::size_t> usedItems;
    EXPECT_THROW(forEachInOrder(
                     200, 4, [](std::size_t, std::size_t, unsigned) {},
                     [&](std::size_t item, std::size_t) {
                         // Throws before the item is recorded, so only items 0 to 8 are listed,
                         // and a use running after the failure would raise the count above 9.
                         if (item == 9)
                             throw std::runtime_error("use");
                         usedItems.push_back(item);
                         return true;
                     },
                     2),
                 std::runtime_error);
    EXPECT_EQ(usedItems.size(), 9u);
}

} // namespace
} // namespace sheetcore
