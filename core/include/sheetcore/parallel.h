#pragma once

#include <cstddef>
#include <functional>

namespace sheetcore {

// Runs work(i) once for every i below count, on as many threads as the machine has cores (or
// `threads` when given), the calling thread among them. Returns when all are done; the first
// exception thrown by any work(i) is thrown again here. work must not depend on the order.
void forEachOnAllCores(std::size_t count, const std::function<void(std::size_t)>& work,
                       unsigned threads = 0);

} // namespace sheetcore
