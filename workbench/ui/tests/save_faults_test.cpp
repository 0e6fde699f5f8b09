// Writing a project over an existing one while any single file operation
// (or every one from some point on) fails: the previous version stays
// readable as the file or as its backup, and no temporary is left behind.
#include <cerrno>
#include <cstring>

#include "files/tests/faulty_ops.h"
#include "fpl_reader.h"
#include "fpl_writer.h"
#include "project_files.h"
#include "workbench_fixture.h"

namespace {

// The disk-error question answered without a screen.
class Answer : public DiskErrors {
public:
    explicit Answer(DiskAnswer a) : answer_(a) {}
    DiskAnswer failed_open(const char*, int) override { return answer_; }

private:
    DiskAnswer answer_;
};

struct Fault {
    int error;
    bool sticky;
    DiskAnswer answer;  // what the user says when an open fails
};

void PrintTo(const Fault& f, std::ostream* os)
{
    *os << std::strerror(f.error) << (f.sticky ? ", from then on" : ", once")
        << (f.answer == DiskAnswer::retry ? ", retried" : "");
}

class SaveFaultTest : public WorkbenchTest, public ::testing::WithParamInterface<Fault> {
protected:
    void TearDown() override
    {
        files::set_write_ops(nullptr);
        WorkbenchTest::TearDown();
    }

    // The sample project with one range changed, so old and new text differ.
    void load_changed()
    {
        ASSERT_EQ(read_fpl("SMALL.FPL"), 0);
        prj.gri[0][1] += 1.0f;
    }

    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename().string()[0] == '.') found.push_back(e.path().filename());
        return found;
    }
};

TEST_P(SaveFaultTest, ThePreviousVersionSurvivesEveryFailingStep)
{
    const Fault fault = GetParam();
    const std::string original = read("SMALL.FPL");
    open("");
    Answer answer(fault.answer);
    set_disk_errors(&answer);
    files::FaultyOps ops;
    files::set_write_ops(&ops);

    // A clean write counts the operations and gives the new text.
    load_changed();
    ASSERT_EQ(save_project("SMALL.FPL"), 0);
    const int steps = ops.count;
    const std::string written = read("SMALL.FPL");
    ASSERT_NE(written, original);
    ASSERT_GT(steps, 5);

    for (bool had_backup : {false, true}) {
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(steps) +
                         (had_backup ? ", with an older backup" : ", no backup") + ", " + std::strerror(fault.error));
            {
                std::ofstream("SMALL.FPL", std::ios::binary) << original;
            }
            fs::remove("SMALL.BAK");
            if (had_backup)
                std::ofstream("SMALL.BAK") << "older backup";
            messages_.texts.clear();
            ops.count = 0;
            ops.fail_at = n;
            ops.sticky = fault.sticky;
            ops.error = fault.error;
            load_changed();
            const int r = save_project("SMALL.FPL");
            ops.fail_at = 0;

            const bool file_kept = fs::exists("SMALL.FPL") && read("SMALL.FPL") == original;
            const bool backup_kept = fs::exists("SMALL.BAK") && read("SMALL.BAK") == original;
            if (r == 0) {
                // Done after all: the new text, the previous one as backup.
                EXPECT_EQ(read("SMALL.FPL"), written);
                EXPECT_TRUE(backup_kept);
            } else {
                EXPECT_EQ(r, -1);
                EXPECT_TRUE(file_kept || backup_kept);
                if (had_backup && !backup_kept && fs::exists("SMALL.BAK")) {
                    EXPECT_EQ(read("SMALL.BAK"), "older backup");
                }
                EXPECT_EQ(messages_.texts, std::vector<std::string>{"Fault during storage\non disc!"});
            }
            fuzzy_project back;
            EXPECT_EQ(read_fpl(file_kept || r == 0 ? "SMALL.FPL" : "SMALL.BAK", back), 0);
            // Removing can fail too when every operation fails.
            if (!fault.sticky) {
                EXPECT_TRUE(temporaries().empty());
            }
            for (const std::string& t : temporaries()) fs::remove(t);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest,
                         ::testing::Values(Fault{ENOSPC, false, DiskAnswer::none}, Fault{EACCES, false, DiskAnswer::none},
                                           Fault{EIO, false, DiskAnswer::none}, Fault{ENOSPC, false, DiskAnswer::retry},
                                           Fault{ENOSPC, true, DiskAnswer::none}, Fault{EIO, true, DiskAnswer::none}),
                         [](const auto& info) {
                             const Fault& f = info.param;
                             return std::string(f.error == ENOSPC ? "disc_full" : f.error == EACCES ? "denied" : "io_error") +
                                    (f.sticky ? "_from_then_on" : "_once") +
                                    (f.answer == DiskAnswer::retry ? "_retried" : "");
                         });

}  // namespace
