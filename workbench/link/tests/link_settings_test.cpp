// The checks of the link settings form.
#include "link_settings.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(LinkSettings, Defaults)
{
    const link_settings s;
    EXPECT_EQ(s.interface, 1);
    EXPECT_EQ(s.interrupt, 104);
    EXPECT_EQ(s.block_type, 'D');
    EXPECT_EQ(s.block_number, 130);
    EXPECT_EQ(s.channel, 0);
    EXPECT_EQ(block_name(s), "DB130");
}

TEST(LinkSettings, NumberChecks)
{
    EXPECT_FALSE(com_check(0));
    EXPECT_TRUE(com_check(1));
    EXPECT_TRUE(com_check(4));
    EXPECT_FALSE(com_check(5));
    EXPECT_TRUE(mux_check(0));
    EXPECT_TRUE(mux_check(31));
    EXPECT_FALSE(mux_check(32));
    EXPECT_FALSE(mux_check(-1));
    EXPECT_TRUE(intnr_check(0));
    EXPECT_TRUE(intnr_check(255));
    EXPECT_FALSE(intnr_check(256));
}

TEST(LinkSettings, BlockNames)
{
    struct { const char* typed; const char* shown; char type; int number; } accepted[] = {
        {"db12", "DB12", 'D', 12}, {"dx7", "DX7", 'X', 7}, {"DB255", "DB255", 'D', 255}, {"db002", "DB2", 'D', 2},
    };
    for (const auto& c : accepted) {
        // db_check stores an accepted block in the global SSIM, so each case starts from the
        // defaults and cannot pass on values left by the one before.
        SSIM = {};
        char text[8];
        std::strcpy(text, c.typed);
        ASSERT_TRUE(db_check(text)) << c.typed;
        // The typed text is rewritten in place, in capitals and without leading zeros: db002 comes
        // back as DB2.
        EXPECT_STREQ(text, c.shown);
        EXPECT_EQ(SSIM.block_type, c.type);
        EXPECT_EQ(SSIM.block_number, c.number);
    }
    // DB1 lies just below the accepted numbers and DB256 just above. A refused name must leave
    // SSIM at its default number 130.
    for (const char* typed : {"DB1", "DB256", "D12", "DXA", "", "B12", "DB-3"}) {
        SSIM = {};
        char text[8];
        std::strcpy(text, typed);
        EXPECT_FALSE(db_check(text)) << typed;
        EXPECT_EQ(SSIM.block_number, 130) << typed;
    }
    // SSIM outlives this test, so the defaults are put back for later ones.
    SSIM = {};
}
