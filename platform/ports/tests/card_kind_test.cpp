/*
 * Runs ChooseCardKind over a table of environment and option pairs, setting or clearing the
 * variable before each call.
 */
#include "ports.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CardKind, TheOptionWinsOverTheEnvironment)
{
    struct Case {
        const char* env;
        const char* option;
        bool accepted;
        CardKind kind;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, CardKind::Hardware},
        {"sim", nullptr, true, CardKind::Simulated},
        {"SIM", nullptr, true, CardKind::Hardware},
        {"hardware", "sim", true, CardKind::Simulated},
        {"sim", "hardware", true, CardKind::Hardware},
        {"sim", "fake", false, CardKind::Hardware},
        {nullptr, "", false, CardKind::Hardware},
    };
    for (const Case& c : cases) {
        if (c.env)
            setenv("TAVINOR_CARD", c.env, 1);
        else
            unsetenv("TAVINOR_CARD");
        // Starting from Hardware lets the rejected rows show that kind is left alone: "fake" must
        // not fall back to the "sim" in the environment.
        CardKind kind = CardKind::Hardware;
        EXPECT_EQ(ChooseCardKind(c.option, kind), c.accepted) << (c.option ? c.option : "-");
        EXPECT_EQ(kind, c.kind) << (c.env ? c.env : "-") << " " << (c.option ? c.option : "-");
    }
    // Keeps the last row's setting from reaching later tests in the process.
    unsetenv("TAVINOR_CARD");
}
