#pragma once
#include "fileops/Culling.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Ratings given by key while stepping through a shoot: each change is written on one worker
// thread, in the order the keys came, so the window never waits for a file to be rewritten
// and a later key for the same photo always wins. drain() (and the destructor) waits until
// every change is on disk, so nothing given before the program ends is lost.
class CullQueue {
public:
    // Runs on the worker after each write, with its outcome.
    using Done = std::function<void(const std::string& path, const CullWriteResult& result)>;

    explicit CullQueue(Done done = {});
    ~CullQueue();   // drain()
    CullQueue(const CullQueue&) = delete;
    CullQueue& operator=(const CullQueue&) = delete;

    void setOptions(const CullOptions& options);
    // Queues the change; returns at once.
    void add(const std::string& path, CullChange change);
    // What the photo will hold once its queued changes are written, from `onDisk` (what it
    // holds now); nothing when no change for it is waiting.
    std::optional<CullMark> expected(const std::string& path, const CullMark& onDisk) const;
    bool pending(const std::string& path) const;
    // Waits until every queued change has been written.
    void drain();
    size_t waiting() const;   // changes not yet written

private:
    struct Job {
        std::string path;
        CullChange change;
    };
    void run();

    Done done_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    CullOptions options_;
    bool stop_ = false;
    std::thread worker_;
};
