// Evaluations per second of the controller in the full-size sample project
// (10 inputs, 4 outputs, 50 rules) and in the same project cut to its first
// 5 rules: modfuzzy one sample a call, modfuzzy_batch many samples a call
// (a list, and a 200 x 200 grid over two inputs), and the same controller
// built with fuzzylite's library. After the table: the ratios to fuzzylite.
// With --benchmark_repetitions=N the figures are the medians; with
// --benchmark_enable_random_interleaving=true the repetitions of all the
// benchmarks take turns, so ours and fuzzylite's run side by side.
#include <benchmark/benchmark.h>
#include <fl/Headers.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "export_text.h"
#include "inference.h"
#include "inference_batch_forms.h"
#include "median_reporter.h"
#include "sample_project.h"

namespace {

constexpr int SAMPLES = 4096;

using batch_form = void (*)(const fuzzy_project&, int, int, const batch_input*, const batch_results&);
constexpr int GRID = 200;

struct Case {
    std::string name;
    fuzzy_project project;
    std::vector<float> samples;  // SAMPLES rows of useinp values
};

// Inputs spread evenly over each range, in a scrambled order so that
// neighbouring evaluations fire different rules.
std::vector<float> make_samples(const fuzzy_project& p)
{
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<float> s(static_cast<std::size_t>(SAMPLES) * p.useinp);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int k = static_cast<int>(i % p.useinp);
        s[i] = p.gri[k][0] + next() * (p.gri[k][1] - p.gri[k][0]);
    }
    return s;
}

// A name as the rules of the FLL export write it.
std::string fll_name(const char* name)
{
    return exported_name(controller_format::fll, name);
}

// The controller as a fuzzylite engine: trapezoid inputs clamped to their
// ranges, constant outputs, minimum as AND, weighted average.
std::unique_ptr<fl::Engine> make_engine(const fuzzy_project& project)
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

void BM_modfuzzy(benchmark::State& state, Case* c)
{
    float outputs[MAX_OUTPUTS] = {};
    const int n = c->project.useinp;
    std::size_t i = 0;
    for (auto _ : state) {
        modfuzzy(c->samples.data() + i * n, outputs, c->project);
        benchmark::DoNotOptimize(outputs);
        benchmark::ClobberMemory();
        i = (i + 1) % SAMPLES;
    }
    state.SetItemsProcessed(state.iterations());
}

// All the samples in one call, read as rows of useinp values, by the form
// the processor gets (eight lanes with AVX2) or by the four-lane form.
void BM_batch(benchmark::State& state, Case* c, batch_form form)
{
    const fuzzy_project& p = c->project;
    std::vector<batch_input> inputs(p.useinp);
    for (int k = 0; k < p.useinp; ++k)
        inputs[k] = {c->samples.data() + k, p.useinp, 0};
    std::vector<float> out(static_cast<std::size_t>(SAMPLES) * p.useout);
    batch_results results;
    for (int o = 0; o < p.useout; ++o)
        results.outputs[o] = out.data() + o;
    results.output_step = p.useout;
    for (auto _ : state) {
        form(p, 1, SAMPLES, inputs.data(), results);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SAMPLES);
}

// A 200 x 200 grid over the first two inputs, the others at mid-range, for
// the first output.
void BM_grid(benchmark::State& state, Case* c)
{
    const fuzzy_project& p = c->project;
    std::vector<float> axis[2], fixed(p.useinp);
    std::vector<batch_input> inputs(p.useinp);
    for (int k = 0; k < p.useinp; ++k) {
        fixed[k] = (p.gri[k][0] + p.gri[k][1]) / 2;
        inputs[k] = {&fixed[k], 0, 0};
    }
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < GRID; ++i)
            axis[a].push_back(p.gri[a][0] + (p.gri[a][1] - p.gri[a][0]) * i / (GRID - 1));
    inputs[0] = {axis[0].data(), 1, 0};
    inputs[1] = {axis[1].data(), 0, 1};
    std::vector<float> surface(GRID * GRID);
    batch_results results;
    results.outputs[0] = surface.data();
    for (auto _ : state) {
        modfuzzy_batch(p, GRID, GRID, inputs.data(), results);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * GRID * GRID);
}

void BM_fuzzylite(benchmark::State& state, Case* c)
{
    auto engine = make_engine(c->project);
    std::vector<fl::InputVariable*> inputs = engine->inputVariables();
    std::vector<fl::OutputVariable*> outputs = engine->outputVariables();
    const std::size_t n = inputs.size();
    std::size_t i = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < n; ++k)
            inputs[k]->setValue(c->samples[i * n + k]);
        engine->process();
        for (auto* out : outputs)
            benchmark::DoNotOptimize(out->getValue());
        i = (i + 1) % SAMPLES;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = sample_project_path("FULL.FPL");
    fuzzy_project full{};
    if (read_sample_project(path, full) != 0 || full.useinp < 2) {
        std::fprintf(stderr, "bench_inference: cannot read %s\n", path.c_str());
        return 1;
    }

    static Case cases[2];
    cases[0] = {"FULL", full, make_samples(full)};
    cases[1] = {"FULL_5_rules", full, cases[0].samples};
    cases[1].project.userule = 5;
    for (Case& c : cases) {
        std::printf("%s: %d inputs, %d outputs, %d rules, %d samples\n", c.name.c_str(), c.project.useinp,
                    c.project.useout, c.project.userule, SAMPLES);
        benchmark::RegisterBenchmark(("modfuzzy/" + c.name).c_str(), BM_modfuzzy, &c);
        benchmark::RegisterBenchmark(("fuzzylite/" + c.name).c_str(), BM_fuzzylite, &c);
        benchmark::RegisterBenchmark(("batch/" + c.name).c_str(), BM_batch, &c, modfuzzy_batch);
        benchmark::RegisterBenchmark(("batch_4_lanes/" + c.name).c_str(), BM_batch, &c, modfuzzy_batch_4);
        benchmark::RegisterBenchmark(("grid200x200/" + c.name).c_str(), BM_grid, &c)
            ->Unit(benchmark::kMicrosecond);
    }

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nevaluations per second of CPU time (medians when repeated), and as multiples of fuzzylite's\n");
    std::printf("%-13s %11s %11s %11s %11s %11s %8s %8s %8s\n", "", "fuzzylite", "modfuzzy", "batch", "4 lanes",
                "grid", "modfuzzy", "batch", "4 lanes");
    for (const Case& c : cases) {
        const double theirs = reporter.of("fuzzylite/" + c.name).items_rate;
        const double ours = reporter.of("modfuzzy/" + c.name).items_rate;
        const double batch = reporter.of("batch/" + c.name).items_rate;
        const double lanes4 = reporter.of("batch_4_lanes/" + c.name).items_rate;
        const double grid = reporter.of("grid200x200/" + c.name).items_rate;
        if (theirs > 0)
            std::printf("%-13s %11.0f %11.0f %11.0f %11.0f %11.0f %7.1fx %7.1fx %7.1fx\n", c.name.c_str(), theirs,
                        ours, batch, lanes4, grid, ours / theirs, batch / theirs, lanes4 / theirs);
    }
    std::printf("(batch: %s; grid: 200 x 200 points over two inputs in one call)\n",
                avx2_available() ? "eight lanes, the processor has AVX2" : "four lanes, no AVX2 here");
    benchmark::Shutdown();
    return 0;
}
