// The parallel-loop helpers: every index once, serially in order, exceptions passed on.
#include "AdvancedGeomImpl_ParallelFor.hxx"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace vorna::internal;

TEST(ParallelForInOrder, RunsEveryIndexOnceAndPassesExceptionsOn)
{
    // Both modes share the checks up to the exception type; the exact number of calls begun is
    // fixed only in serial mode.
    for (const bool concurrency : {false, true}) {
        for (const std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(5000)}) {
            // The counters are atomic because iterations may run on several threads. They are read
            // after the call returns, so it must not return before its iterations are done.
            std::vector<std::atomic<int>> runs(n);
            AdvancedGeomImpl_ParallelForInOrder(concurrency, n, [&runs](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(runs[i].load(), 1) << i << " of " << n;
            }
        }
        std::atomic<int> begun(0);
        EXPECT_THROW(AdvancedGeomImpl_ParallelForInOrder(concurrency, 100000,
                                                         [&begun](std::size_t i) {
                                                             ++begun;
                                                             if (i == 7) {
                                                                 throw std::runtime_error("item 7");
                                                             }
                                                         }),
                     std::runtime_error);
        if (!concurrency) {
            // Indices 0 to 7 have begun when index 7 throws, which makes 8.
            EXPECT_EQ(begun.load(), 8); // no further index after the failure
        }
    }
    std::vector<std::size_t> order;
    // The plain push_back has no locking and is valid only because concurrency is off here.
    AdvancedGeomImpl_ParallelForInOrder(false, 4, [&order](std::size_t i) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
}
