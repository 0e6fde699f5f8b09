// "New definition" and "Modifying of the project", driven with keys.
#include "project_definition.h"
#include "rule_fixture.h"
#include "sound/sound.h"

namespace {

// These tests run the dialogs for a new and for a modified project without a user: open() is given
// the keys as a script, make_project fills the global prj, and then neu_definieren or einaus_menue
// is called. The results expected are 13 when the project was set up or changed and 27 when the
// dialog was cancelled, refused the request or changed nothing. The tests then read prj, the
// cursor row Yrg and the rule range vonrule and bisrule, which the dialogs share as globals. Where
// a project is prepared, open() comes before make_project, and loops close the screen before the
// next pass opens it again.
class NewDefinitionTest : public RuleTest {};

TEST_F(NewDefinitionTest, BuildsAnEmptyProjectWithDefaultNames)
{
    open("type tank_3\nkey Enter\ntype 3\nkey Enter\ntype 2\nkey Enter\n");
    make_project(5, 3, 20);
    prj.usebase[30][2] = 4;  // stale rows are emptied too
    EXPECT_EQ(neu_definieren(), 13);
    EXPECT_STREQ(prj.projname, "TANK_3");
    EXPECT_EQ(prj.useinp, 3);
    EXPECT_EQ(prj.useout, 2);
    EXPECT_EQ(prj.userule, 0);
    // Goes over the whole table, since userule is 0 by now and a loop up to it would check
    // nothing.
    for (const auto& rule : prj.usebase)
        for (signed char entry : rule) ASSERT_EQ(entry, -1);
    EXPECT_STREQ(prj.eing_name[0], "Input01");
    // Only three inputs are in use, but the unused slots get default names as well: index 9 gives
    // number 10.
    EXPECT_STREQ(prj.eing_name[9], "Input10");
    EXPECT_STREQ(prj.ausg_name[3], "Output04");
    EXPECT_EQ(prj.usembi[4], 0);
    EXPECT_EQ(prj.gri[2][0], -1.0f);
    EXPECT_EQ(prj.gro[1][1], 1.0f);
    // The accepted values stand in white in their fields.
    EXPECT_GT(ink(225, 205, 225 + 8 * 8, 212, White), 0);
}

TEST_F(NewDefinitionTest, CancelAtEachFieldLeavesNoProject)
{
    // Each script gets one field further before Esc: the name, the number of inputs, the number of
    // outputs.
    const char* scripts[] = {
        "key Esc\n",
        "type A\nkey Enter\nkey Esc\n",
        "type A\nkey Enter\ntype 2\nkey Enter\nkey Esc\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        open(script);
        make_project(4, 2, 6);
        // A row other than 0, so that the reset of the cursor can be seen.
        Yrg = 3;
        EXPECT_EQ(neu_definieren(), 27);
        // Cancelling does not bring back the earlier project with its 4 inputs and 2 outputs; it
        // is gone.
        EXPECT_EQ(prj.useinp, 0);
        EXPECT_EQ(prj.useout, 0);
        EXPECT_EQ(prj.userule, 0);
        EXPECT_STREQ(prj.projname, "");
        EXPECT_EQ(Yrg, 0);
        screen::close();
    }
}

TEST_F(NewDefinitionTest, ANameThatIsAWordOfTheFileIsTypedAgain)
{
    // The name is upper-cased before the check; Enter confirms the message.
    for (const char* word : {"end", "Korvalin", "any", "then"}) {
        SCOPED_TRACE(word);
        open(std::string("type ") + word + "\nkey Enter\nkey Enter\ntype tank\nkey Enter\ntype 1\nkey Enter\n"
             "type 1\nkey Enter\n");
        EXPECT_EQ(neu_definieren(), 13);
        // Exactly the second name, so nothing of the refused word is left in the field.
        EXPECT_STREQ(prj.projname, "TANK");
        EXPECT_EQ(prj.useinp, 1);
        screen::close();
    }
    // Esc in the field typed again still cancels.
    open("type end\nkey Enter\nkey Enter\nkey Esc\n");
    EXPECT_EQ(neu_definieren(), 27);
    EXPECT_STREQ(prj.projname, "");
}

TEST_F(NewDefinitionTest, CountsOutOfRangeKeepTheFieldOpen)
{
    // 0, 11 and a lone "." are refused for the inputs, 5 for the outputs.
    open("type A\nkey Enter\ntype 0\nkey Enter\ntype 11\nkey Enter\ntype .\nkey Enter\ntype 10\nkey Enter\n"
         "type 5\nkey Enter\ntype 4\nkey Enter\n");
    // Unlike a refused name, a refused count needs no extra Enter; the next digits are typed
    // straight away and replace the old ones.
    EXPECT_EQ(neu_definieren(), 13);
    EXPECT_EQ(prj.useinp, 10);
    EXPECT_EQ(prj.useout, 4);
}

class ModificationTest : public RuleTest {};

TEST_F(ModificationTest, AddsVariablesUpToTheLimits)
{
    struct add_case {
        const char* name;
        const char* script;
        int inputs, outputs;
        int result, inputs_after, outputs_after;
        bool beep;
    };
    const add_case cases[] = {
        {"add an input", "key a\n", 3, 2, 13, 4, 2, false},
        {"add an output", "key d\n", 3, 2, 13, 3, 3, false},
        {"eleventh input", "key a\n", 10, 2, 27, 10, 2, true},
        {"fifth output", "key d\n", 3, 4, 27, 3, 4, true},
        {"delete the only input", "key e\n", 1, 2, 27, 1, 2, true},
        {"delete the only output", "key l\n", 3, 1, 27, 3, 1, true},
        {"Enter alone changes nothing", "key Enter\n", 3, 2, 27, 3, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.script);
        make_project(c.inputs, c.outputs, 4);
        for (auto& rule : prj.usebase) std::memset(rule, 2, RULE_WIDTH);  // stale entries
        std::strcpy(prj.eing_name[c.inputs], "OLD");
        // The counter runs on through all passes, so only the difference is compared.
        const int beeps = sound::beep_count();
        const auto before = pixels();
        EXPECT_EQ(einaus_menue(), c.result);
        // The menu must restore the screen beneath it, also after a change.
        EXPECT_EQ(pixels(), before);
        EXPECT_EQ(prj.useinp, c.inputs_after);
        EXPECT_EQ(prj.useout, c.outputs_after);
        EXPECT_EQ(sound::beep_count(), beeps + (c.beep ? 1 : 0));
        if (c.inputs_after > c.inputs) {
            EXPECT_STREQ(prj.eing_name[c.inputs], "Input04");
            EXPECT_EQ(prj.usembi[c.inputs], 0);
            EXPECT_EQ(prj.gri[c.inputs][0], -1.0f);
            // Every row was filled with 2 above, so a new column that is not emptied shows up even
            // in rows past the four rules in use.
            for (const auto& rule : prj.usebase) ASSERT_EQ(rule[c.inputs], -1);
        }
        if (c.outputs_after > c.outputs) {
            EXPECT_STREQ(prj.ausg_name[c.outputs], "Output03");
            // Output columns start at MAX_INPUTS however many inputs are in use, so the third
            // output is entry MAX_INPUTS + 2.
            for (const auto& rule : prj.usebase) ASSERT_EQ(rule[MAX_INPUTS + c.outputs], -1);
        }
        screen::close();
    }
}

TEST_F(ModificationTest, DeletingAnInputMovesTheLaterOnesWithTheirRules)
{
    // The list starts on the first input; one Down selects the second, index 1.
    open("key e\nkey Down\nkey Enter\n");
    make_project(4, 2, 3);
    // Each input gets values of its own, so that a field left behind by the move can be told from
    // one that went along.
    for (int k = 0; k < 4; ++k) {
        prj.usembi[k] = static_cast<int16_t>(k + 1);
        prj.gri[k][1] = static_cast<float>(k + 10);
        prj.eing_memb[k][0][3] = static_cast<float>(k);
        for (int r = 0; r < 3; ++r) prj.usebase[r][k] = static_cast<signed char>(k);
    }
    // Rule 3's only premise is on input 2.
    prj.usebase[2][0] = prj.usebase[2][2] = prj.usebase[2][3] = -1;
    EXPECT_EQ(einaus_menue(), 13);
    EXPECT_EQ(prj.useinp, 3);
    EXPECT_STREQ(prj.eing_name[1], "Input03");
    EXPECT_STREQ(prj.eing_name[2], "Input04");
    EXPECT_EQ(prj.usembi[1], 3);
    // Old input 4 had 3 + 10 = 13 and is now at index 2.
    EXPECT_EQ(prj.gri[2][1], 13.0f);
    EXPECT_EQ(prj.eing_memb[1][0][3], 2.0f);
    // The row 0, 1, 2, 3 loses its second entry and becomes 0, 2, 3.
    EXPECT_EQ(prj.usebase[0][0], 0);
    EXPECT_EQ(prj.usebase[0][1], 2);
    EXPECT_EQ(prj.usebase[0][2], 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(prj.usebase[2][k], -1) << k;
    EXPECT_EQ(prj.usebase[2][MAX_INPUTS], 0);  // its conclusion stays
}

TEST_F(ModificationTest, DeletingAnOutputMovesTheLaterOnes)
{
    open("key l\nkey Enter\n");
    make_project(2, 3, 2);
    for (int r = 0; r < 2; ++r)
        for (int o = 0; o < 3; ++o) prj.usebase[r][MAX_INPUTS + o] = static_cast<signed char>(o);
    prj.gro[2][0] = -7.0f;
    EXPECT_EQ(einaus_menue(), 13);
    EXPECT_EQ(prj.useout, 2);
    EXPECT_STREQ(prj.ausg_name[0], "Output02");
    EXPECT_EQ(prj.gro[1][0], -7.0f);
    // Deleting the first output turns the conclusions 0, 1, 2 into 1, 2, still starting at
    // MAX_INPUTS.
    EXPECT_EQ(prj.usebase[1][MAX_INPUTS], 1);
    EXPECT_EQ(prj.usebase[1][MAX_INPUTS + 1], 2);
}

TEST_F(ModificationTest, EscInTheDeleteListChangesNothing)
{
    open("key e\nkey Esc\n");
    make_project(3, 2, 2);
    EXPECT_EQ(einaus_menue(), 27);
    EXPECT_EQ(prj.useinp, 3);
}

TEST_F(ModificationTest, ClearEmptiesARangeOfRules)
{
    open("key f\ntype 3\nkey Enter\nkey t\ntype 5\nkey Enter\nkey c\n");
    make_project(2, 1, 7);
    EXPECT_EQ(einaus_menue(), 13);
    // Clearing empties the rows but does not remove them, so the count stays.
    EXPECT_EQ(prj.userule, 7);
    for (int r = 0; r < 7; ++r) {
        // The fields count rules from 1: 3 to 5 are the rows 2 to 4.
        const bool cleared = r >= 2 && r <= 4;
        EXPECT_EQ(prj.usebase[r][0] == -1 && prj.usebase[r][MAX_INPUTS] == -1, cleared) << r;
    }
    // The first row after the range keeps the term make_project gave it, 5 % 3 = 2.
    EXPECT_EQ(prj.usebase[5][0], 5 % 3);
}

TEST_F(ModificationTest, RangeFieldsRefuseBadValues)
{
    // from: 0 and 9 are refused, 4 taken; to: 3 is below from, 6 taken; Esc closes.
    open("key f\ntype 0\nkey Enter\ntype 9\nkey Enter\ntype 4\nkey Enter\n"
         "key t\ntype 3\nkey Enter\ntype 6\nkey Enter\nkey Esc\n");
    make_project(2, 1, 8);
    EXPECT_EQ(einaus_menue(), 27);
    // The accepted range outlives the menu, even when Esc closes it.
    EXPECT_EQ(vonrule, 4);
    EXPECT_EQ(bisrule, 6);

    prj.userule = 8;
    vonrule = 3;
    bisrule = 5;
    struct check_case {
        int v;
        bool from, to;
    };
    // With 8 rules and the range 3 to 5, "from" may be 1 up to bisrule and "to" may be vonrule up
    // to userule. So 1 suits only "from", 6 only "to", and 3 and 5, the ends themselves, suit
    // both.
    const check_case cases[] = {{0, false, false}, {1, true, false}, {3, true, true},
                                {5, true, true},   {6, false, true}, {9, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(vontest(static_cast<int16_t>(c.v)), c.from) << c.v;
        EXPECT_EQ(bistest(static_cast<int16_t>(c.v)), c.to) << c.v;
    }
}

TEST_F(ModificationTest, WithoutRulesThereIsNoRangeOrClear)
{
    open("key f\nkey c\nkey Esc\n");
    make_project(2, 1, 0);
    const int beeps = sound::beep_count();
    EXPECT_EQ(einaus_menue(), 27);
    // Without rules the keys for the range and for clearing are passed over silently, while an
    // addition beyond the limit beeps.
    EXPECT_EQ(sound::beep_count(), beeps);
    EXPECT_EQ(bisrule, 0);
}

}  // namespace
