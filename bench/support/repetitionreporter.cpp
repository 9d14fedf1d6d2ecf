/*
 * Collects the figures of single repetitions while the console output goes on as usual, and gives
 * medians and ratios from them afterwards. ReportRuns() fills maps keyed by benchmark name, which
 * the query methods read, so they are of use once the benchmarks have run. Apart from that, a
 * program-wide table holds the answers each side of a comparison gave: recordAnswer() fills it and
 * sameAnswers() checks it.
 */
#include "repetitionreporter.h"

#include <algorithm>
#include <cstdio>

namespace {

std::map<std::string, std::map<std::string, std::uint64_t>>& answers()
{
    static std::map<std::string, std::map<std::string, std::uint64_t>> s_answers;
    return s_answers;
}

} // namespace

// Takes a copy, so sorting leaves the caller's order alone. 1, 4 and 9 give 4; 1, 2, 3 and 4 give
// 2.5, the mean of the middle two; no values give 0.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void RepetitionReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.error_occurred)
            ++m_errors;
        // Skips the library's aggregate rows, such as its own mean and median, which would
        // otherwise be mixed in with the repetitions they were computed from.
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        const std::string name = run.run_name.str();
        m_times[name].push_back(run.GetAdjustedRealTime());
        m_cpuTimes[name].push_back(run.GetAdjustedCPUTime());
        for (const auto& [counter, value] : run.counters)
            m_counters[name][counter].push_back(value.value);
    }
    ConsoleReporter::ReportRuns(runs);
}

double RepetitionReporter::medianTime(const std::string& name, Clock clock) const
{
    const auto& times = clock == Clock::Cpu ? m_cpuTimes : m_times;
    const auto it = times.find(name);
    return it == times.end() ? 0.0 : medianOf(it->second);
}

double RepetitionReporter::medianCounter(const std::string& name, const std::string& counter) const
{
    const auto it = m_counters.find(name);
    if (it == m_counters.end())
        return 0.0;
    const auto found = it->second.find(counter);
    return found == it->second.end() ? 0.0 : medianOf(found->second);
}

std::size_t RepetitionReporter::repetitions(const std::string& name) const
{
    const auto it = m_times.find(name);
    return it == m_times.end() ? 0 : it->second.size();
}

double RepetitionReporter::printRatio(const char* label, const std::string& a, const std::string& b, const char* target,
                                      Clock clock) const
{
    const double ma = medianTime(a, clock);
    const double mb = medianTime(b, clock);
    // A benchmark that did not run, because a filter left it out for instance, has a median of 0.
    // Nothing is printed then, and nothing is divided by zero.
    if (ma <= 0 || mb <= 0)
        return 0.0;
    std::printf("%s: %.3f from the medians of %zu/%zu repetitions%s (target %s)\n", label, ma / mb, repetitions(a),
                repetitions(b), clock == Clock::Cpu ? " (CPU time)" : "", target);
    return ma / mb;
}

bool initializeInterleaved(int argc, char** argv)
{
    // Repetitions of the benchmarks compared alternate, so that a change in the
    // machine's load falls on both sides; later flags (the command line) still decide.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=9";
    // Placed right after the program name and ahead of the user's flags, which lets those override
    // them. argv must hold at least the program name.
    args.insert(args.begin() + 1, {interleave, repetitions});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

void recordAnswer(const std::string& comparison, const std::string& side, std::uint64_t answer)
{
    // A second answer for the same side replaces the first.
    answers()[comparison][side] = answer;
}

bool sameAnswers()
{
    bool same = true;
    for (const auto& [comparison, sides] : answers()) {
        // A comparison with a single side counts as differing, since nothing confirmed its answer.
        // With no comparisons recorded at all, the result is true.
        const bool agree = sides.size() >= 2 && std::all_of(sides.begin(), sides.end(), [&](const auto& side) {
                               return side.second == sides.begin()->second;
                           });
        std::printf("answers of %s: %s\n", comparison.c_str(), agree ? "the same on every side" : "DIFFER");
        same = same && agree;
    }
    return same;
}
