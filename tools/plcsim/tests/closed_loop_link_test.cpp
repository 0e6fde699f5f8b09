// SMALL running in the simulated PLC against its heating plant, read through
// the real link: the outputs the block holds are what `fpl eval` computes
// from the inputs read in the same request.
#include "link_harness.h"
#include "plc_image.h"
#include "plc_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Sample {
    float error, trend, heating;
};

float kg_at(const std::uint8_t* at)
{
    std::uint32_t kg;
    std::memcpy(&kg, at, 4);
    return kg_to_float(kg);
}

// `fpl eval` of the samples' inputs: one output a line.
std::vector<float> fpl_eval(const std::vector<Sample>& samples)
{
    const std::string in = "/tmp/korv_closed_loop_" + std::to_string(getpid()) + ".txt";
    std::FILE* f = std::fopen(in.c_str(), "w");
    if (!f)
        return {};
    for (const Sample& s : samples)
        std::fprintf(f, "%.9g %.9g\n", s.error, s.trend);
    std::fclose(f);
    const std::string command = SimulatedLink::driver_dir() + "/fpl eval assets/projects/SMALL.FPL < " + in;
    std::vector<float> out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        float v = 0;
        while (std::fscanf(p, "%f", &v) == 1)
            out.push_back(v);
        pclose(p);
    }
    std::remove(in.c_str());
    return out;
}

TEST(ClosedLoopLink, BlockOutputsAreFplEvalOfTheInputsReadWithThem)
{
    REQUIRE_LINK_DRIVER();
    SimOptions o;
    o.load = "assets/projects/SMALL.FPL";
    o.plant = "assets/plants/SMALL-heating.plant";
    o.time_scale = 1000;  // a second of PLC time a millisecond
    SimulatedLink link;
    std::string error;
    ASSERT_TRUE(link.start(o, error)) << error;
    ASSERT_EQ(link.load(link_timeout), 0);
    // Inputs 0 and 1 in words 2-5, output 0 in words 22-23: one read; reads
    // until the loop has shown ten states (at most 500).
    std::vector<Sample> samples;
    std::set<std::pair<float, float>> distinct;
    for (int n = 0; n < 500 && distinct.size() < 10; ++n) {
        std::uint8_t raw[44];
        std::uint16_t words = 22;
        ASSERT_EQ(db_read(130, 2, &words, raw), 0);
        ASSERT_EQ(words, 22);
        samples.push_back({kg_at(raw), kg_at(raw + 4), kg_at(raw + 40)});
        distinct.insert({samples.back().error, samples.back().trend});
    }
    link.stop();
    EXPECT_EQ(distinct.size(), 10u) << "the loop hardly moved in " << samples.size() << " reads";
    const std::vector<float> eval = fpl_eval(samples);
    ASSERT_EQ(eval.size(), samples.size()) << "fpl eval did not answer every line";
    fuzzy_project small;
    small.gro[0][0] = -1.01f;  // Heating's range
    small.gro[0][1] = 1.01f;
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_FALSE(plc_output_differs(eval[i], samples[i].heating, small, 0, 0))
            << "read " << i << ": inputs " << samples[i].error << " " << samples[i].trend << ", block "
            << samples[i].heating << ", fpl eval " << eval[i];
}

}  // namespace
