// What a call reports through the stand-in host, for GoogleTest suites: the texts of
// report_texts.h and the helpers that compare a call's report with one of them.
#pragma once

#include "fault_injection.h"
#include "modelica_host.h"
#include "report_texts.h"

#include <gtest/gtest.h>

#include <string>

// The text that call() reported, or "(no report)" when it returned.
template <typename Call>
std::string reportOf(Call&& call)
{
    return endsWithReport(call) ? std::string(lastHostReport()) : std::string("(no report)");
}

// Runs call() and expects it to end with exactly this report.
template <typename Call>
void expectReport(Call&& call, const std::string& expected)
{
    EXPECT_EQ(reportOf(call), expected);
}

// Puts path for every "FILE" in quotes in text: expected reports written before the test
// file's path is known.
inline std::string withFile(std::string text, const std::string& path)
{
    for (size_t at = text.find("\"FILE\""); at != std::string::npos;
         at = text.find("\"FILE\"", at + path.size())) {
        text.replace(at + 1, 4, path);
    }
    return text;
}

// A test that must end as it began: nothing allocated through the seam, and the host's strings
// released.
class NothingLeftAllocatedTest : public testing::Test {
protected:
    void SetUp() override
    {
        allocationsBefore = outstandingAllocations();
    }
    void TearDown() override
    {
        releaseHostStrings();
        EXPECT_EQ(outstandingAllocations(), allocationsBefore) << "the test left memory allocated";
    }

    long allocationsBefore = 0;
};
