// A console reporter that keeps, per benchmark, the run's figures for
// printing ratios after the table: the one run, or the median of the
// repetitions when they are asked for (--benchmark_repetitions=N).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal, so that a saved log reads plainly.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    struct Figures {
        double seconds = 0;     // real time per iteration
        double items_rate = 0;  // items per second, when the benchmark counts items
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(median || single))
                continue;
            Figures& f = figures[run.run_name.function_name];
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto items = run.counters.find("items_per_second");
            f.items_rate = items != run.counters.end() ? double(items->second) : 0;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The figures of the benchmark registered under that name; zeros when it
    // did not run.
    Figures of(const std::string& name) const
    {
        const auto it = figures.find(name);
        return it != figures.end() ? it->second : Figures{};
    }

    std::map<std::string, Figures> figures;
};
