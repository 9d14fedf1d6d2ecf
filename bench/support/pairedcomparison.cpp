/*
 * Times two ways of doing the same work in alternating batches and judges the median of their
 * ratios. runPairs() warms both sides, sizes the batch on the measured side and uses that size for
 * both, then collects times, ratios and context switches into a PairedResult. The judging
 * functions only read that result and print it, and benchmarkExit() turns the verdicts into the
 * program's exit code.
 */
#include "pairedcomparison.h"

#include "repetitionreporter.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

double clockNanoseconds(PairClock clock)
{
    timespec now{};
    clock_gettime(clock == PairClock::ThreadCpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

namespace {

std::int64_t contextSwitches()
{
    // Voluntary and involuntary switches together, counted since the process started; callers take
    // differences.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t(usage.ru_nvcsw) + std::int64_t(usage.ru_nivcsw);
}

struct Batch
{
    double ns = 0;
    std::int64_t switches = 0;
};

Batch timeBatch(const PairSide& side, std::size_t count, PairClock clock)
{
    if (side.setUp)
        side.setUp();
    // Read before the clock starts and again after it stops, so the getrusage calls are not part
    // of the time.
    const std::int64_t switchesBefore = contextSwitches();
    const double start = clockNanoseconds(clock);
    side.run(count);
    const double ns = clockNanoseconds(clock) - start;
    return {ns, contextSwitches() - switchesBefore};
}

// Doubles a batch until it takes a quarter of the wanted time, then scales it up. The
// first batch of a side may pay for what its first operation sets up (a file opened, a
// cache filled): it is run before and not counted.
std::size_t calibratedBatch(const PairSide& side, const PairOptions& options)
{
    // In nanoseconds: the default 2 ms is 2,000,000, so the doubling ends at the first batch of
    // 500,000 or more. The limit of 2^40 ends it for work too short to register.
    const double wanted = options.batchMilliseconds * 1e6;
    timeBatch(side, 1, options.clock);
    std::size_t count = 1;
    double ns = timeBatch(side, count, options.clock).ns;
    while (ns < wanted / 4 && count < (std::size_t(1) << 40)) {
        count *= 2;
        ns = timeBatch(side, count, options.clock).ns;
    }
    // If 64 operations took 600,000 ns, the batch becomes 64 * 2,000,000 / 600,000, cut down to
    // 213. An operation of 10 ms would give 0, which is raised to 1; a time of 0 counts as 1 ns to
    // avoid dividing by it.
    return std::max<std::size_t>(1, std::size_t(double(count) * wanted / std::max(ns, 1.0)));
}

} // namespace

double PairedResult::medianRatio() const
{
    return medianOf(ratios);
}

double PairedResult::minRatio() const
{
    return ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end());
}

double PairedResult::maxRatio() const
{
    return ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end());
}

PairedResult runPairs(const PairSide& measured, const PairSide& baseline, const PairOptions& options)
{
    PairedResult result;
    result.measuredName = measured.name;
    result.baselineName = baseline.name;
    result.clock = options.clock;
    timeBatch(baseline, 1, options.clock); // both sides warm before the first pair
    result.batch = calibratedBatch(measured, options);
    std::vector<double> measuredTimes;
    std::vector<double> baselineTimes;
    std::int64_t measuredSwitches = 0;
    std::int64_t baselineSwitches = 0;
    for (int pair = 0; pair < options.pairs; ++pair) {
        Batch a;
        Batch b;
        // Even pairs run the measured side first and odd ones the baseline, so neither side keeps
        // whatever advantage its place in the pair brings.
        if (pair % 2 == 0) {
            a = timeBatch(measured, result.batch, options.clock);
            b = timeBatch(baseline, result.batch, options.clock);
        } else {
            b = timeBatch(baseline, result.batch, options.clock);
            a = timeBatch(measured, result.batch, options.clock);
        }
        // Both batches hold the same number of operations, so the ratio of the batch times is also
        // the ratio per operation.
        result.ratios.push_back(a.ns / std::max(b.ns, 1.0));
        measuredTimes.push_back(a.ns / double(result.batch));
        baselineTimes.push_back(b.ns / double(result.batch));
        measuredSwitches += a.switches;
        baselineSwitches += b.switches;
    }
    // With no pairs the divisor is still at least the batch size, so the switch figures come out
    // as 0.
    const double operations = double(result.batch) * double(std::max(options.pairs, 1));
    result.measuredNs = medianOf(measuredTimes);
    result.baselineNs = medianOf(baselineTimes);
    result.measuredSwitches = double(measuredSwitches) / operations;
    result.baselineSwitches = double(baselineSwitches) / operations;
    return result;
}

namespace {

void printRatio(const char* label, const PairedResult& result)
{
    std::printf("%s: %.3f (median of %zu pairs of %zu; min %.3f, max %.3f; %s) %s %.1f ns, %s %.1f ns: ", label,
                result.medianRatio(), result.ratios.size(), result.batch, result.minRatio(), result.maxRatio(),
                result.clock == PairClock::ThreadCpu ? "CPU time" : "wall time", result.measuredName.c_str(),
                result.measuredNs, result.baselineName.c_str(), result.baselineNs);
}

} // namespace

bool judgeAtMost(const char* label, const PairedResult& result, double target)
{
    // The median of no ratios is 0, which would meet any positive target, so an empty result is
    // counted as a miss.
    const bool met = !result.ratios.empty() && result.medianRatio() <= target;
    printRatio(label, result);
    std::printf("target <= %.2f: %s\n", target, met ? "met" : "MISSED");
    return met;
}

bool judgeAtMostInRounds(const char* label, int rounds, double target,
                         const std::function<PairedResult(int round)>& runRound)
{
    // Stays false when rounds is 0 or less, and runRound is then not called.
    bool met = false;
    for (int round = 1; round <= rounds && !met; ++round)
        met = judgeAtMost(label, runRound(round), target);
    return met;
}

void printReference(const char* label, const PairedResult& result, const char* note)
{
    printRatio(label, result);
    std::printf("no target (%s)\n", note);
}

int benchmarkExit(bool sound, bool targetsMet)
{
    // Wrong answers outrank a missed target: the program exits with 1 whatever the timings say.
    if (!sound)
        return 1;
    return targetsMet ? 0 : kExitTargetMissed;
}
