#include "sheetcore/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace sheetcore {

void forEachOnAllCores(std::size_t count, const std::function<void(std::size_t)>& work,
                       unsigned threads) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>(threads, count) - (count > 0 ? 1 : 0);

    // Items are handed out one at a time, so a slow item does not hold up a whole share.
    std::atomic<std::size_t> next{0};
    std::exception_ptr firstFailure;
    std::mutex failureLock;
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!firstFailure)
                    firstFailure = std::current_exception();
                next = count; // no point in starting more
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t)
            pool.emplace_back(run);
    } catch (const std::system_error&) {
        // No more threads to be had: those that started, and this one, do the work.
    }
    run();
    for (std::thread& thread : pool)
        thread.join();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

} // namespace sheetcore
