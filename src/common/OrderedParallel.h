#pragma once
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Runs work(i) for i = 0..count-1 on up to `jobs` threads while the calling thread takes the
// results in index order. Workers stay at most `window` items ahead of the last result taken,
// so a slow consumer does not make every result pile up in memory. With jobs <= 1 (or a
// single item) no thread is started: waitFor computes the item itself.
//
// The consumer may wait with a time limit, so a job that runs on the window's thread can let
// events run between waits; cancel() (or destruction) starts no further item and waits for
// the ones under way. work must not touch what the consumer touches.
//
//     OrderedWorkers<Thumb> w(files.size(), jobs, 2 * jobs, [&](size_t i) { return make(i); });
//     for (size_t i = 0; i < files.size(); ++i) {
//         while (!w.waitFor(i, std::chrono::milliseconds(20))) host.doEvents();
//         Thumb t = w.take(i);
//     }
template <typename Result>
class OrderedWorkers {
public:
    using Work = std::function<Result(size_t)>;

    OrderedWorkers(size_t count, int jobs, size_t window, Work work)
        : work_(std::move(work)), results_(count)
    {
        const size_t threads = std::min<size_t>(jobs > 1 ? static_cast<size_t>(jobs) : 1, count);
        if (threads <= 1) return;
        window_ = std::max(window, threads);
        pool_.reserve(threads);
        for (size_t t = 0; t < threads; ++t) pool_.emplace_back([this] { run(); });
    }
    ~OrderedWorkers() { cancel(); }
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    size_t threads() const { return pool_.size(); }

    // True once result i is there; false when `timeout` passed first. Without threads the
    // item is computed here, however long it takes.
    bool waitFor(size_t i, std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        if (pool_.empty()) {
            if (!results_[i]) results_[i].emplace(work_(i));
            return true;
        }
        std::unique_lock<std::mutex> guard(lock_);
        auto ready = [&] { return results_[i].has_value(); };
        if (!timeout) {
            changed_.wait(guard, ready);
            return true;
        }
        return changed_.wait_for(guard, *timeout, ready);
    }

    // Result i, after waitFor(i) returned true; its slot is freed and the workers may move on.
    Result take(size_t i)
    {
        std::unique_lock<std::mutex> guard(lock_);
        Result r = std::move(*results_[i]);
        results_[i].reset();
        taken_ = std::max(taken_, i + 1);
        guard.unlock();
        changed_.notify_all();
        return r;
    }

    // No item is started after this; returns once the workers have finished theirs.
    void cancel()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            cancelled_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : pool_)
            if (t.joinable()) t.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            changed_.wait(guard, [&] {
                return cancelled_ || next_ >= results_.size() || next_ < taken_ + window_;
            });
            if (cancelled_ || next_ >= results_.size()) return;
            const size_t i = next_++;
            guard.unlock();
            Result r = work_(i);
            guard.lock();
            results_[i].emplace(std::move(r));
            changed_.notify_all();
        }
    }

    Work work_;
    std::vector<std::optional<Result>> results_;
    std::vector<std::thread> pool_;
    std::mutex lock_;
    std::condition_variable changed_;
    size_t window_ = 1;
    size_t next_ = 0;    // the next index a worker takes
    size_t taken_ = 0;   // results taken so far
    bool cancelled_ = false;
};

// The same for a consumer that simply waits: emit(i, result) is called on the calling thread
// for every item in index order.
//
//     ForEachOrdered<std::string>(files.size(), jobs,
//         [&](size_t i) { return describe(files[i]); },
//         [&](size_t, std::string& text) { std::fputs(text.c_str(), stdout); });
template <typename Result, typename Work, typename Emit>
void ForEachOrdered(size_t count, int jobs, Work work, Emit emit, size_t window = 256)
{
    OrderedWorkers<Result> workers(count, jobs, window, std::move(work));
    for (size_t i = 0; i < count; ++i) {
        workers.waitFor(i);
        Result r = workers.take(i);
        emit(i, r);
    }
}
