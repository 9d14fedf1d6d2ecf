#pragma once

// Two ways of doing the same work judged in pairs. Each pair runs a batch of the measured
// side and a batch of the baseline back to back, the one and then the other in turn, so
// that a change in the machine's load falls on both halves of a pair; the figure is the
// median of the pairs' ratios. The pairs run here, whatever minimum time the benchmark
// library was given, so that a run with CI's tiny minimum time still judges on all of them.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct PairSide
{
    std::string name;
    std::function<void(std::size_t count)> run; // the work, count times; timed
    std::function<void()> setUp;                // before each of the side's batches, not timed; may be empty
};

enum class PairClock {
    ThreadCpu, // the calling thread's CPU time: its own work, not the time others held the core
    Wall,
};

struct PairOptions
{
    int pairs = 31;
    double batchMilliseconds = 2; // the measured side's batch is sized to take about this long
    PairClock clock = PairClock::ThreadCpu;
};

struct PairedResult
{
    std::string measuredName;
    std::string baselineName;
    PairClock clock = PairClock::ThreadCpu;
    std::size_t batch = 0;      // operations per batch, the same on both sides
    std::vector<double> ratios; // measured / baseline, one per pair
    double measuredNs = 0;      // median per operation
    double baselineNs = 0;
    // Context switches of the whole process (every thread) per operation, over all batches.
    double measuredSwitches = 0;
    double baselineSwitches = 0;

    double medianRatio() const;
    double minRatio() const;
    double maxRatio() const;
};

PairedResult runPairs(const PairSide& measured, const PairSide& baseline, const PairOptions& options = {});

// The clock's reading now, in nanoseconds.
double clockNanoseconds(PairClock clock);

// Prints the figure with its target, "label: 1.07 (min 1.01, max 1.20 over 31 pairs of 800;
// CPU time) ... target <= 1.15: met", and answers whether the median ratio is at most target.
bool judgeAtMost(const char* label, const PairedResult& result, double target);
// Up to rounds rounds of runRound (given the round, from 1), each judged as judgeAtMost
// does, until one meets the target: this machine's speed changes from second to second,
// and a missed round is run again. Answers whether one met it.
bool judgeAtMostInRounds(const char* label, int rounds, double target,
                         const std::function<PairedResult(int round)>& runRound);
// Prints a figure that has no target, the same way, with what it is there for.
void printReference(const char* label, const PairedResult& result, const char* note);

// A benchmark program's exit code: 0 when its answers agreed and every target was met;
// kExitTargetMissed when a target was missed and nothing else failed, so that a run can
// tell a miss it already knows of (tools/run-benchmarks.sh) from a broken program; 1
// otherwise.
inline constexpr int kExitTargetMissed = 3;
int benchmarkExit(bool sound, bool targetsMet);
