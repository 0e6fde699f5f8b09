// The Options menu items that lead to the curve generator: the menu closes
// the link, and "Curve generator" opens the generator's data.
#include "curve_generator.h"
#include "input_source.h"
#include "workbench_fixture.h"

namespace {

const char* const end_program = "key f\nkey e\n";

class CurveOptionsTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        simul_init();
        OpenFlg = 1;  // a generator running since the last read
        IntFlg = 1;
    }
    void TearDown() override
    {
        WorkbenchTest::TearDown();
        OpenFlg = 0;
    }
};

TEST_F(CurveOptionsTest, CurveGeneratorClosesTheLinkAndOpensTheData)
{
    CommFlg = 0;
    // Row 2 takes the variable's maximum; Enter confirms the dialog.
    run("key o\nkey c\nwait 10\nkey 2\nwait 10\nkey Down\nkey Enter\nwait 10\nkey Enter\nwait 10\n" +
            std::string(end_program),
        "SMALL.FPL");
    EXPECT_EQ(CommFlg, 1);
    EXPECT_EQ(OpenFlg, 0);
    EXPECT_EQ(IntFlg, 0);
    EXPECT_EQ(simtyp[1], SIM_CONSTANT);
    ASSERT_EQ(prj.useinp, 2);
    EXPECT_EQ(simmin[1], 1.0f);  // TempTrend's maximum
    EXPECT_EQ(simmin[0], 0.0f);
}

TEST_F(CurveOptionsTest, WithoutInputsThereIsNoDialog)
{
    CommFlg = 0;
    run("key o\nkey c\n" + std::string(end_program));
    EXPECT_EQ(CommFlg, 1);
    EXPECT_EQ(OpenFlg, 0);
}

TEST_F(CurveOptionsTest, EveryWayOutOfTheMenuClosesTheLink)
{
    // "VELTRIC link" opens the link settings form, which Enter closes.
    for (const char* keys : {"key Esc\n", "key v\nkey Enter\n", "key w\n", "key i\ntype 500\nkey Enter\n"}) {
        SCOPED_TRACE(keys);
        CommFlg = 1;  // a running curve generator
        OpenFlg = 1;
        run("key o\n" + std::string(keys) + end_program);
        EXPECT_EQ(OpenFlg, 0);
        screen::close();
    }
}

}  // namespace
