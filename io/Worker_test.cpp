#include "io/Worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

namespace tool {
namespace {

// With a second thread and without one (as where there is one processor): the dump relies
// on the same order and the same waiting either way.
struct Worker : ::testing::TestWithParam<bool> {};

TEST_P(Worker, JobsRunOneAfterAnotherAndEachIsSeenWhole) {
    std::vector<int> seen;
    bool slowDone = false;
    bool slowSeenByNext = false;
    {
        CWorker worker(GetParam());
        // A job started while one runs waits for it: the second sees all of the first.
        worker.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            slowDone = true;
        });
        worker.Start([&] { slowSeenByNext = slowDone; });
        worker.Wait();
        EXPECT_TRUE(slowSeenByNext);
        EXPECT_FALSE(worker.Busy());
        for (int i = 0; i < 200; ++i) worker.Start([&seen, i] { seen.push_back(i); });
        worker.Wait();
        std::vector<int> expected(200);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(seen, expected);
        // The last job is still running when the worker ends: its end waits for it.
        worker.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen.push_back(200);
        });
    }
    EXPECT_EQ(seen.size(), 201u);
}

std::string Mode(const ::testing::TestParamInfo<bool>& mode) { return mode.param ? "SecondThread" : "InTheCaller"; }
INSTANTIATE_TEST_SUITE_P(Jobs, Worker, ::testing::Values(true, false), Mode);

}  // namespace
}  // namespace tool
