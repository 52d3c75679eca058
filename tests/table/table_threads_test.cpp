// One table read by 8 threads at once, each walking its own part of the range forward (so
// that each moves the shared interval hint where the others do not expect it): every value
// must be the one a single thread reads. Runs under ThreadSanitizer too.
#include "table.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(TableThreads, EightThreadsReadOneTable)
{
    constexpr int32_t ROWS = 2000;
    std::vector<double> values(2 * ROWS);
    for (int32_t r = 0; r < ROWS; ++r) {
        values[r] = 0.5 * r;
        values[ROWS + r] = (r % 7) * 1.5 - r * 0.01;
    }
    for (int smoothness : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << "smoothness " << smoothness);
        Table* table = nullptr;
        TableReason reason{};
        ASSERT_EQ(createTable({values.data(), ROWS, 2, nullptr}, TABLE_ONE_DIMENSIONAL, smoothness,
                              3, &table, &reason)
                      .kind,
                  OUTCOME_OK);
        constexpr int THREADS = 8;
        constexpr int STEPS = 20000;
        auto walk = [&](int part, std::vector<double>* read) {
            // each part starts somewhere else and runs past the end into the next period
            double start = part * 0.5 * ROWS / THREADS;
            for (int step = 0; step < STEPS; ++step) {
                double value = 0.0;
                double derivative = 0.0;
                TableReason local{};
                double u = start + step * 0.0731;
                tableValue(*table, 2, u, &value, &local);
                tableDerivative(*table, 2, u, 1.0, &derivative, &local);
                (*read)[2 * step] = value;
                (*read)[2 * step + 1] = derivative;
            }
        };
        std::vector<std::vector<double>> alone(THREADS, std::vector<double>(2 * STEPS));
        for (int part = 0; part < THREADS; ++part) {
            walk(part, &alone[part]);
        }
        std::vector<std::vector<double>> shared(THREADS, std::vector<double>(2 * STEPS));
        std::vector<std::thread> threads;
        for (int part = 0; part < THREADS; ++part) {
            threads.emplace_back(walk, part, &shared[part]);
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (int part = 0; part < THREADS; ++part) {
            EXPECT_EQ(shared[part], alone[part]) << "part " << part;
        }
        destroyTable(table);
    }
}

}  // namespace
