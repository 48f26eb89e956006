#include "sheetcore/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace sheetcore {

unsigned workerCount(unsigned threads) {
    return threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

void forEachInOrder(std::size_t count, std::size_t slots,
                    const std::function<void(std::size_t, std::size_t, unsigned)>& make,
                    const std::function<bool(std::size_t, std::size_t)>& use, unsigned threads) {
    if (count == 0)
        return;
    slots = std::max<std::size_t>(1, slots);
    constexpr std::size_t NotMade = std::numeric_limits<std::size_t>::max();

    std::mutex lock;
    std::condition_variable madeOne; // the caller waits for the next item
    std::condition_variable usedOne; // workers wait for a free slot
    std::size_t next = 0;            // the next item to hand out
    std::size_t used = 0;            // items used so far
    bool stop = false;
    std::exception_ptr failure; // of the first item that failed
    std::size_t failedItem = NotMade;
    std::vector<std::size_t> madeIn(slots, NotMade); // which item each slot holds, once made
    // The item the caller waits for, if it waits: only that one (or a failure) wakes it, not
    // each item made ahead of it by another thread.
    std::size_t awaited = NotMade;

    auto work = [&](unsigned worker) {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            usedOne.wait(guard, [&] { return stop || next >= count || next < used + slots; });
            if (stop || next >= count)
                return;
            const std::size_t item = next++;
            guard.unlock();
            std::exception_ptr thrown;
            try {
                make(item, item % slots, worker);
            } catch (...) {
                thrown = std::current_exception();
            }
            guard.lock();
            if (thrown) {
                // Every item before this one was handed out already and is still used.
                if (item < failedItem) {
                    failedItem = item;
                    failure = thrown;
                }
                stop = true;
                usedOne.notify_all();
            } else {
                madeIn[item % slots] = item;
            }
            if (thrown || item == awaited)
                madeOne.notify_all();
        }
    };

    const unsigned wanted =
        static_cast<unsigned>(std::min<std::size_t>(workerCount(threads), count));
    std::vector<std::thread> pool;
    pool.reserve(wanted);
    try {
        for (unsigned worker = 0; worker < wanted; ++worker)
            pool.emplace_back(work, worker);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those that started do the work.
    }
    if (pool.empty()) {
        for (std::size_t item = 0; item < count; ++item) {
            make(item, item % slots, 0);
            if (!use(item, item % slots))
                return;
        }
        return;
    }

    auto finish = [&] {
        {
            const std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        usedOne.notify_all();
        for (std::thread& thread : pool)
            thread.join();
    };
    try {
        for (std::size_t item = 0; item < count; ++item) {
            {
                std::unique_lock<std::mutex> guard(lock);
                awaited = item;
                madeOne.wait(guard,
                             [&] { return madeIn[item % slots] == item || item >= failedItem; });
                awaited = NotMade;
                if (item >= failedItem)
                    break;
            }
            const bool goOn = use(item, item % slots);
            {
                const std::lock_guard<std::mutex> guard(lock);
                madeIn[item % slots] = NotMade;
                used = item + 1;
            }
            usedOne.notify_all();
            if (!goOn)
                break;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace sheetcore
