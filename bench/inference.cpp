// Evaluations per second of modfuzzy on the full-size sample project, and of
// the same controller built with fuzzylite's library, with their ratio.
#include <benchmark/benchmark.h>
#include <fl/Headers.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export_text.h"
#include "fpl_reader.h"
#include "inference.h"

namespace {

constexpr int SAMPLES = 4096;

fuzzy_project project;
std::vector<std::vector<float>> samples;

std::string sample_path()
{
    if (const char* root = std::getenv("KORV_SOURCE"))
        return std::string(root) + "/assets/projects/FULL.FPL";
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets/projects/FULL.FPL").string();
}

// Inputs spread evenly over each range, in a scrambled order so that
// neighbouring evaluations fire different rules.
void make_samples()
{
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / static_cast<float>(1u << 24);
    };
    samples.assign(SAMPLES, std::vector<float>(project.useinp));
    for (auto& s : samples)
        for (int k = 0; k < project.useinp; ++k)
            s[k] = project.gri[k][0] + next() * (project.gri[k][1] - project.gri[k][0]);
}

// A name as the rules of the FLL export write it.
std::string fll_name(const char* name)
{
    return exported_name(controller_format::fll, name);
}

// The controller as a fuzzylite engine: trapezoid inputs clamped to their
// ranges, constant outputs, minimum as AND, weighted average.
std::unique_ptr<fl::Engine> make_engine()
{
    auto engine = std::make_unique<fl::Engine>("boiler");
    for (int k = 0; k < project.useinp; ++k) {
        auto* in = new fl::InputVariable(fll_name(project.eing_name[k]), project.gri[k][0], project.gri[k][1]);
        in->setLockValueInRange(true);
        for (int m = 0; m < project.usembi[k]; ++m) {
            const mbf& c = project.eing_memb[k][m];
            in->addTerm(new fl::Trapezoid(fll_name(project.eing_mbf[k][m]), c[0], c[1], c[2], c[3]));
        }
        engine->addInputVariable(in);
    }
    for (int o = 0; o < project.useout; ++o) {
        auto* out = new fl::OutputVariable(fll_name(project.ausg_name[o]), project.gro[o][0], project.gro[o][1]);
        out->setAggregation(fl::null);
        out->setDefuzzifier(new fl::WeightedAverage(fl::WeightedAverage::TakagiSugeno));
        out->setDefaultValue(0.0);
        out->setLockPreviousValue(true);
        for (int m = 0; m < project.usembo[o]; ++m)
            out->addTerm(new fl::Constant(fll_name(project.ausg_mbf[o][m]), project.ausg_memb[o][m]));
        engine->addOutputVariable(out);
    }
    auto* rules = new fl::RuleBlock("rules");
    rules->setConjunction(new fl::Minimum);
    rules->setActivation(new fl::General);
    for (const export_rule& r : export_rules(project, controller_format::fll))
        rules->addRule(fl::Rule::parse(rule_text(r), engine.get()));
    engine->addRuleBlock(rules);
    return engine;
}

void BM_modfuzzy(benchmark::State& state)
{
    float outputs[MAX_OUTPUTS] = {};
    std::size_t i = 0;
    for (auto _ : state) {
        modfuzzy(samples[i].data(), outputs, project);
        benchmark::DoNotOptimize(outputs);
        benchmark::ClobberMemory();
        i = (i + 1) % samples.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_fuzzylite(benchmark::State& state)
{
    auto engine = make_engine();
    std::vector<fl::InputVariable*> inputs = engine->inputVariables();
    std::vector<fl::OutputVariable*> outputs = engine->outputVariables();
    std::size_t i = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < inputs.size(); ++k)
            inputs[k]->setValue(samples[i][k]);
        engine->process();
        for (auto* out : outputs)
            benchmark::DoNotOptimize(out->getValue());
        i = (i + 1) % samples.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_modfuzzy);
BENCHMARK(BM_fuzzylite);

// Keeps the evaluations per second of each benchmark for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.real_accumulated_time > 0)
                rate[r.benchmark_name()] = static_cast<double>(r.iterations) / r.real_accumulated_time;
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = sample_path();
    int lines[FPL_MAX_WARNINGS + 1], codes[FPL_MAX_WARNINGS + 1];
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f || upread_fpl(f, lines, codes, project) < 0 || project.useinp < 1 || project.useout < 1) {
        std::fprintf(stderr, "bench_inference: cannot read %s\n", path.c_str());
        return 1;
    }
    std::fclose(f);
    complete_ranges(project);
    make_samples();
    std::printf("%s: %d inputs, %d outputs, %d rules, %d samples\n", path.c_str(), project.useinp,
                project.useout, project.userule, SAMPLES);

    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.rate["BM_modfuzzy"];
    const double theirs = reporter.rate["BM_fuzzylite"];
    std::printf("modfuzzy:  %.0f evaluations/s\n", ours);
    std::printf("fuzzylite: %.0f evaluations/s\n", theirs);
    if (theirs > 0)
        std::printf("ratio:     %.1f\n", ours / theirs);
    return 0;
}
