#pragma once

#include <cstddef>
#include <functional>

namespace sheetcore {

// The number of threads forEachInOrder makes for `threads` (0: one per core).
unsigned workerCount(unsigned threads = 0);

// Runs make(i, slot, worker) for every i below count on worker threads, one per core (or
// `threads`), and meanwhile hands the results to use(i, slot) on the calling thread, in the order
// of i, each as soon as it and all before it are made. Results wait in `slots` places that the
// caller owns: slot is i % slots, and make(i) starts only once use(i - slots) has returned, so
// the caller's memory stays bounded however large count is. worker (below workerCount(threads))
// tells which thread makes the item, for state kept per thread. use returns false to stop: no
// further item is used and the remaining makes are skipped. The first exception thrown by any
// make or use is thrown again here, after every thread has stopped; items after the failed one
// are not used. Without threads to be had, the items are made and used one by one here.
void forEachInOrder(
    std::size_t count, std::size_t slots,
    const std::function<void(std::size_t item, std::size_t slot, unsigned worker)>& make,
    const std::function<bool(std::size_t item, std::size_t slot)>& use, unsigned threads = 0);

} // namespace sheetcore
