// What a call reports through the stand-in host, for GoogleTest suites: the texts of
// report_texts.h and the helpers that compare a call's report with one of them.
#pragma once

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
