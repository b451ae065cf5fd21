/*
 * Runs one background thread that applies queued rating changes to files in the order they were
 * added. Callers push jobs under the mutex; the worker takes them front first, writes without the
 * lock and reports each outcome through the Done callback. expected() and pending() read the same
 * queue, and drain() waits on idle_, which the worker signals each time the queue empties.
 */
#include "fileops/CullQueue.h"

// worker_ is declared last, so the queue, mutex and flags already exist when the thread starts
// running.
CullQueue::CullQueue(Done done) : done_(std::move(done)), worker_([this] { run(); }) {}

CullQueue::~CullQueue()
{
    // Draining first means stop_ is only set once the queue is empty, so the worker returns at its
    // next wake.
    drain();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void CullQueue::setOptions(const CullOptions& options)
{
    std::lock_guard lock(mutex_);
    options_ = options;
}

void CullQueue::add(const std::string& path, CullChange change)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({path, change});
    }
    wake_.notify_one();
}

std::optional<CullMark> CullQueue::expected(const std::string& path, const CullMark& onDisk) const
{
    std::lock_guard lock(mutex_);
    std::optional<CullMark> mark;
    for (const Job& j : jobs_)
        if (j.path == path) mark = applyCullChange(mark.value_or(onDisk), j.change);
    return mark;
}

bool CullQueue::pending(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    for (const Job& j : jobs_)
        if (j.path == path) return true;
    return false;
}

void CullQueue::drain()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty(); });
}

size_t CullQueue::waiting() const
{
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void CullQueue::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;   // stopping, nothing left
        // The job stays in the queue while it is written, so expected() still counts it (a
        // change applied twice gives the same mark).
        const Job job = jobs_.front();
        // Options are copied under the lock, so a setOptions call during a write does not change
        // the values in use.
        const CullOptions options = options_;
        lock.unlock();
        const CullWriteResult result = writeCullChange(job.path, job.change, options);
        // The callback runs without the lock, so it may call add() or expected() without
        // deadlocking.
        if (done_) done_(job.path, result);
        lock.lock();
        jobs_.pop_front();
        if (jobs_.empty()) idle_.notify_all();
    }
}
