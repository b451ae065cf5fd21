#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Runs work(i) for i = 0..count-1 on up to `jobs` threads and hands every result to
// emit(i, result) on the calling thread, in index order, as soon as it and all before it are
// done. Workers stay at most `window` items ahead of emit, so a slow consumer does not make
// every result pile up in memory. With jobs <= 1 (or a single item) nothing is started and
// work and emit simply alternate. work must not touch what emit touches.
//
//     ForEachOrdered<std::string>(files.size(), jobs,
//         [&](size_t i) { return describe(files[i]); },
//         [&](size_t, std::string& text) { std::fputs(text.c_str(), stdout); });
template <typename Result, typename Work, typename Emit>
void ForEachOrdered(size_t count, int jobs, Work work, Emit emit, size_t window = 256)
{
    const size_t threads = std::min<size_t>(jobs > 1 ? static_cast<size_t>(jobs) : 1, count);
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i) {
            Result r = work(i);
            emit(i, r);
        }
        return;
    }
    window = std::max(window, threads);
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::optional<Result>> results(count);
    size_t next = 0;      // the next index a worker takes
    size_t emitted = 0;   // results handed over so far
    auto worker = [&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return next >= count || next < emitted + window; });
            if (next >= count) return;
            const size_t i = next++;
            guard.unlock();
            Result r = work(i);
            guard.lock();
            results[i].emplace(std::move(r));
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (size_t i = 0; i < count; ++i) {
        std::optional<Result> r;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return results[i].has_value(); });
            r = std::move(results[i]);
            results[i].reset();
        }
        emit(i, *r);
        {
            std::lock_guard<std::mutex> guard(lock);
            emitted = i + 1;
        }
        changed.notify_all();
    }
    for (std::thread& t : pool) t.join();
}
