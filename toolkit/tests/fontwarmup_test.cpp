#include "toolkit/fontwarmup.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(FontWarmUpTest, WorkGivenToItIsDoneWhenReadyReturns) {
    std::unique_ptr<std::vector<int>> built;
    std::thread::id builder;
    toolkit::FontWarmUp warmUp([&] {
        built = std::make_unique<std::vector<int>>(1000, 7);
        builder = std::this_thread::get_id();
    });
    warmUp.ready();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->at(999), 7);
    // Done beside the caller, so that the caller's own start-up goes on meanwhile.
    EXPECT_NE(builder, std::this_thread::get_id());
    // Asking again is harmless and does the work no second time.
    built.reset();
    warmUp.ready();
    EXPECT_EQ(built, nullptr);
}

TEST(FontWarmUpTest, AFailureOfTheWorkReachesTheCaller) {
    toolkit::FontWarmUp warmUp([] { throw std::runtime_error("no memory for the state"); });
    EXPECT_THROW(warmUp.ready(), std::runtime_error);
    EXPECT_NO_THROW(warmUp.ready());
}

TEST(FontWarmUpTest, WithoutWorkItOnlyLoadsTheConfiguration) {
    toolkit::FontWarmUp warmUp;
    EXPECT_NO_THROW(warmUp.ready());
}

TEST(FontWarmUpTest, EndingWithoutReadyWaitsForTheThread) {
    bool done = false;
    {
        toolkit::FontWarmUp warmUp([&done] { done = true; });
    }
    EXPECT_TRUE(done);
}

} // namespace
