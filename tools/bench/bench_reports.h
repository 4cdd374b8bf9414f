#pragma once

// The reporters the bench hands Google Benchmark.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Google Benchmark's console table, in plain text when saved, and a note under the library's
// DEBUG banner, which says how the library was built, not this program.
struct BenchReporter : benchmark::ConsoleReporter {
    BenchReporter();
    bool ReportContext(const Context& context) override;
};

// The report for --benchmark_out in the format asked for, kept in memory. The library opens
// the file itself and writes to it unchecked, a full disk unnoticed; the bench writes the text
// once the runs are over and tells a failure.
struct KeptReport : benchmark::BenchmarkReporter {
    explicit KeptReport(const std::string& format);
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    std::ostringstream text;
    std::unique_ptr<benchmark::BenchmarkReporter> formatted;
};
