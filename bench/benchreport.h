#pragma once

// What the benchmark programs print after their table: the mean time of each
// operation divided by that of its baseline in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vmbench {

// The console table as usual, plus the mean real time per iteration of every
// benchmark that ran without error.
class TimingReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred || run.iterations <= 0) {
                continue;
            }
            Timing& timing = m_timings[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration) {
                timing.seconds += run.real_accumulated_time;
                timing.iterations += double(run.iterations);
            } else if (run.aggregate_name == "mean") {
                // Only the aggregates are shown when repetitions report
                // aggregates only; their mean then stands for the runs.
                timing.meanSeconds = run.real_accumulated_time / double(run.iterations);
            }
        }
        benchmark::ConsoleReporter::ReportRuns(reports);
    }

    std::optional<double> secondsPerIteration(const std::string& name) const
    {
        const auto found = m_timings.find(name);
        if (found == m_timings.end()) {
            return std::nullopt;
        }
        const Timing& timing = found->second;
        if (timing.iterations > 0) {
            return timing.seconds / timing.iterations;
        }
        if (timing.meanSeconds > 0) {
            return timing.meanSeconds;
        }
        return std::nullopt;
    }

private:
    struct Timing {
        double seconds = 0;
        double iterations = 0;
        double meanSeconds = 0;
    };
    std::map<std::string, Timing> m_timings;
};

inline void printRatio(const TimingReporter& reporter, const char* label,
                       const std::string& operation, const std::string& baseline)
{
    const std::optional<double> op = reporter.secondsPerIteration(operation);
    const std::optional<double> base = reporter.secondsPerIteration(baseline);
    if (op && base && *base > 0) {
        std::printf("ratio %s %.2f\n", label, *op / *base);
    }
}

} // namespace vmbench
