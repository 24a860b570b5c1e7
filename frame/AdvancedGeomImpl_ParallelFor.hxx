// The one place where the library's loops decide between serial and parallel runs: every
// tool that runs a loop in parallel goes through these two functions, so a serial switch
// (a parameter, or a build without threads) needs to be honoured here only.
#ifndef VORNA_ADVANCEDGEOMIMPL_PARALLELFOR_HXX
#define VORNA_ADVANCEDGEOMIMPL_PARALLELFOR_HXX

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace vorna {
namespace internal {

// Calls body(i) for every i in [0, n): in index order on the calling thread when
// `allowConcurrency` is off, else as a oneTBB parallel loop (automatic partitioner,
// its own task group context). An exception thrown by a body leaves the loop and
// reaches the caller.
template <typename Body>
void AdvancedGeomImpl_ParallelFor(bool allowConcurrency, std::size_t n, const Body& body)
{
    if (!allowConcurrency || n < 2) {
        for (std::size_t i = 0; i < n; ++i) {
            body(i);
        }
        return;
    }
    tbb::task_group_context context;
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, n),
        [&body](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                body(i);
            }
        },
        tbb::auto_partitioner(), context);
}

// Calls body(begin, end) over chunks of [0, n) of about `grain` indices: one chunk
// covering all of [0, n) on the calling thread when `allowConcurrency` is off, else
// the chunks of a oneTBB parallel loop with that grain.
template <typename Body>
void AdvancedGeomImpl_ParallelForChunks(bool allowConcurrency, std::size_t n, std::size_t grain, const Body& body)
{
    if (n == 0) {
        return;
    }
    if (!allowConcurrency || n <= grain) {
        body(std::size_t(0), n);
        return;
    }
    tbb::task_group_context context;
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, n, grain),
        [&body](const tbb::blocked_range<std::size_t>& range) { body(range.begin(), range.end()); },
        tbb::auto_partitioner(), context);
}

// Calls body(i) for every i in [0, n), handing out the indices one at a time in
// index order: each thread that gets free takes the lowest index not yet begun. For
// items of very unequal cost listed heaviest first (longest-processing-time-first
// list scheduling), so that the heavy items start at once on different threads
// instead of queueing in one thread's share of a split range. In index order on the
// calling thread when `allowConcurrency` is off. An exception thrown by a body leaves
// the loop (no further index is begun) and reaches the caller.
template <typename Body>
void AdvancedGeomImpl_ParallelForInOrder(bool allowConcurrency, std::size_t n, const Body& body)
{
    if (!allowConcurrency || n < 2) {
        for (std::size_t i = 0; i < n; ++i) {
            body(i);
        }
        return;
    }
    const std::size_t workers =
        std::min(n, static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency())));
    std::atomic<std::size_t> next(0);
    tbb::task_group_context context;
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, workers, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t w = range.begin(); w != range.end(); ++w) {
                for (std::size_t i = next++; i < n && !context.is_group_execution_cancelled(); i = next++) {
                    body(i);
                }
            }
        },
        tbb::simple_partitioner(), context);
}

} // namespace internal
} // namespace vorna

#endif
