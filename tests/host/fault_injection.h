// The counting allocation seam of the test build: every heap block the readers obtain is
// counted, and the N-th one can be made to fail; so can an open.
#pragma once

#include "modelica_host.h"
#include "report_texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

// Makes the n-th allocation from now fail (1 is the next one); 0 fails none.
void failAllocation(long n);

// Whether the failure set by failAllocation has happened.
bool allocationFailureInjected();

// Blocks obtained and not yet released.
long outstandingAllocations();

// The heap bytes the readers hold now, and the most they held at once since the last reset
// (or since the start); a block is counted at the size the C runtime gave it.
size_t outstandingHeapBytes();
size_t peakHeapBytes();
void resetPeakHeapBytes();

// Makes the readers' next opening of a file fail with the error number error, as the system
// does with ENOMEM when it has no memory for the open file; 0 fails none.
void failNextOpen(int error);

// Fails the 1st, 2nd, ... allocation of run() in turn until one run completes without meeting
// the failure. Every failing run must report "Memory allocation error\n" and leave nothing
// allocated; the completing run's result is handed to finish(), which must release it.
template <typename Run, typename Finish>
void expectAllocationFailuresReported(Run run, Finish finish)
{
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << n);
        long before = outstandingAllocations();
        failAllocation(n);
        void* result = nullptr;
        bool reported = endsWithReport([&] { result = run(); });
        bool injected = allocationFailureInjected();
        failAllocation(0);
        if (!injected) {
            ASSERT_FALSE(reported) << lastHostReport();
            finish(result);
            EXPECT_EQ(outstandingAllocations(), before);
            EXPECT_GT(n, 1) << "the run allocated nothing";
            return;
        }
        ASSERT_TRUE(reported) << "an allocation failure went unreported";
        EXPECT_EQ(std::string(lastHostReport()), memoryError());
        ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
    }
}
