#pragma once

// What the benchmark programs share: repetitions that alternate between the sides of a
// comparison by default, the time and counters of every repetition kept for the
// figures each program prints at its end, and the answers both sides gave.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RepetitionReporter : public benchmark::ConsoleReporter
{
public:
    // Wall-clock time, or the CPU time of the timed thread: a path that is one thread's
    // work is judged by the latter on a shared machine, where the wall clock also counts
    // the time other processes held the core.
    enum class Clock {
        Wall,
        Cpu,
    };

    void ReportRuns(const std::vector<Run>& runs) override;

    // Over the repetitions of a benchmark (its full name, arguments included); 0 without any.
    double medianTime(const std::string& name, Clock clock = Clock::Wall) const;
    double medianCounter(const std::string& name, const std::string& counter) const;
    std::size_t repetitions(const std::string& name) const;
    // Benchmarks stopped with SkipWithError (their answer was wrong): a program fails on any.
    std::size_t errors() const { return m_errors; }

    // "label: a / b = r from the medians of n/m repetitions (target ...)"; the median ratio.
    double printRatio(const char* label, const std::string& a, const std::string& b, const char* target,
                      Clock clock = Clock::Wall) const;

private:
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, std::vector<double>> m_cpuTimes;
    std::map<std::string, std::map<std::string, std::vector<double>>> m_counters;
    std::size_t m_errors = 0;
};

// Runs the benchmarks with alternating repetitions (9 by default); a flag given on the
// command line still decides. False when the arguments are not understood.
bool initializeInterleaved(int argc, char** argv);

// The answer each side of a comparison gave; sameAnswers compares them at the end.
void recordAnswer(const std::string& comparison, const std::string& side, std::uint64_t answer);
// Prints each comparison's verdict; false when two sides disagree or a side is missing.
bool sameAnswers();

double medianOf(std::vector<double> values);
