// ForEachOrdered: results in index order whatever order the threads finish in, and workers
// never more than the window ahead of the consumer.
#include "common/OrderedParallel.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>

TEST(OrderedParallel, ResultsInIndexOrderWithinTheWindow)
{
    const struct {
        size_t count;
        int jobs;
        size_t window;
    } cases[] = {{0, 4, 8}, {1, 4, 8}, {7, 1, 8}, {50, 2, 4}, {200, 3, 5}, {20, 8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.jobs) + " jobs");
        std::atomic<size_t> emitted{0}, furthestAhead{0};
        std::vector<size_t> order;
        ForEachOrdered<std::string>(
            c.count, c.jobs,
            [&](size_t i) {
                size_t ahead = i - std::min(i, emitted.load());
                for (size_t m = furthestAhead.load(); ahead > m && !furthestAhead.compare_exchange_weak(m, ahead);) {
                }
                // Early items take longest, so later ones finish first.
                std::this_thread::sleep_for(std::chrono::microseconds((i % 7 == 0) ? 300 : 10));
                return std::to_string(i * i);
            },
            [&](size_t i, std::string& r) {
                EXPECT_EQ(r, std::to_string(i * i));
                order.push_back(i);
                emitted = i + 1;
            },
            c.window);
        ASSERT_EQ(order.size(), c.count);
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
        EXPECT_LT(furthestAhead.load(), std::max<size_t>(c.window, size_t(c.jobs)) + 1);
    }
}
