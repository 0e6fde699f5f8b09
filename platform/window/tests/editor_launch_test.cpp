/*
 * Runs a table of environments through EditorCommand for the file m.mov and compares both the
 * argument list and the error text. Variables come from each row's own map through a lookup
 * function, so the rows don't depend on the environment the test runs in.
 */
#include "editor_launch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(Editor, VisualThenEditorInATerminalThenTheStationsOwn)
{
    using Env = std::map<std::string, std::string>;
    using Words = std::vector<std::string>;
    // A blank VISUAL gives way to EDITOR, but a malformed one does not: the row with 'vi and nano
    // expects an error, not nano.
    const struct {
        Env env;
        Words argv;
        // Left empty, it expects no error, so an empty argv then means that no editor was named.
        std::string error = "";
    } cases[] = {
        {{{"VISUAL", "gedit"}, {"EDITOR", "vi"}}, {"gedit", "m.mov"}},
        {{{"VISUAL", "  code   --wait "}}, {"code", "--wait", "m.mov"}},
        {{{"VISUAL", ""}, {"EDITOR", "nano"}}, {"x-terminal-emulator", "-e", "nano", "m.mov"}},
        {{{"VISUAL", " \t "}}, {}},
        {{}, {}},
        // Quotes and backslashes as a shell reads them.
        {{{"VISUAL", "'/opt/My Editor/bin/edit' --title \"a \\\"b\\\" c\""}},
         {"/opt/My Editor/bin/edit", "--title", "a \"b\" c", "m.mov"}},
        {{{"VISUAL", "emacs\\ client -a '' x\\\ny"}}, {"emacs client", "-a", "", "xy", "m.mov"}},
        {{{"VISUAL", "ed \"\\n\\$HOME\""}}, {"ed", "\\n$HOME", "m.mov"}},
        // No shell: metacharacters stay plain words.
        {{{"EDITOR", "vi;rm $(x) | y"}}, {"x-terminal-emulator", "-e", "vi;rm", "$(x)", "|", "y", "m.mov"}},
        {{{"VISUAL", "'vi"}, {"EDITOR", "nano"}}, {}, "Unable to run the editor that VISUAL names:\na quote is not closed."},
        {{{"EDITOR", "vi \"x"}}, {}, "Unable to run the editor that EDITOR names:\na quote is not closed."},
        {{{"EDITOR", "vi \\"}}, {}, "Unable to run the editor that EDITOR names:\nit ends in a backslash."},
    };
    for (const auto& c : cases) {
        // An absent variable gives null and one set to nothing gives "", as getenv does.
        const auto get = [&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        const EditorLaunch launch = EditorCommand(get, "m.mov");
        // The map is sorted by name, so a row with both variables is labelled by its EDITOR value.
        const std::string what = c.env.empty() ? "(none)" : c.env.begin()->second;
        EXPECT_EQ(launch.argv, c.argv) << what;
        EXPECT_EQ(launch.error, c.error) << what;
    }
}

}  // namespace
