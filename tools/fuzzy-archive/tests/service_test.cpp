// The archive service as a program: what it adds to its file, and what it
// leaves when it cannot serve or cannot write.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "files/archive_protocol.h"
#include "files/local_socket.h"

namespace fs = std::filesystem;

namespace {

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place.
        char name[] = "/tmp/archive_service_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the service in dir_ with args.
    pid_t start(std::vector<std::string> args, const std::string& limit = "")
    {
        const char* bin = std::getenv("KORV_BIN");
        const std::string program = std::string(bin ? bin : "build/bin") + "/fuzzy-archive";
        args.insert(args.begin(), program);
        // The child leaves by _exit on each failure, so it never runs the test program's exit
        // handlers or goes on with its tests. 127 then reaches finish() as an exit status that
        // none of the tests expects.
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            if (!freopen("/dev/null", "w", stderr)) _exit(127);
            if (!limit.empty()) {
                // The shell sets the limit and then replaces itself with the service, so pid still
                // names the service for kill and waitpid. The last "sh" becomes $0, which leaves
                // the program and its arguments as "$@".
                std::vector<std::string> shell = {"/bin/sh", "-c", "ulimit -f " + limit + "; exec \"$@\"", "sh"};
                shell.insert(shell.end(), args.begin(), args.end());
                args = shell;
            }
            // These pointers lead into the strings of args, which must not change from here to
            // execv.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }
    // Waits for the program's end; its exit status, or -1.
    static int finish(pid_t pid, bool stop)
    {
        // With stop false the service has to end by itself, and waitpid blocks until it does. A
        // service killed by a signal gives -1, so a SIGTERM it did not handle cannot pass for a
        // clean end.
        if (stop) kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Connects to the socket once it is there (at most five seconds).
    int connect_service(const std::string& socket)
    {
        // 500 tries with 10 ms between them make the five seconds.
        for (int i = 0; i < 500; ++i) {
            const int fd = files::local_connect(socket.c_str());
            if (fd >= 0) return fd;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the service did not come up on " << socket;
        return -1;
    }
    // Sends one request and takes its reply: false when the service did not answer.
    static bool call(int fd, archive::Function function, int samples = 1)
    {
        for (int i = 0; i < samples; ++i) {
            // One input and one output: values[0] is the input, and values[1], the output, counts
            // the samples from 0.
            archive::Request request;
            request.function = function;
            request.inputs = 1;
            request.outputs = 1;
            request.values[0] = 1.5f;
            request.values[1] = static_cast<float>(i);
            unsigned char out[archive::kRequestSize], in[archive::kReplySize];
            archive::encode(request, out);
            // Each reply is awaited before the next request goes out. Only its arrival counts
            // here; its content is not looked at.
            if (files::local_write(fd, out, sizeof out) != 0 || files::local_read(fd, in, sizeof in, 5000) != 0)
                return false;
        }
        return true;
    }
    // The whole file as text; a file that cannot be opened gives an empty string.
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir_ / name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(ServiceTest, SessionsAreAddedToWhatTheFileHeld)
{
    std::ofstream(dir_ / "run.csv") << "time_s,in_1,out_1\n0.000,1,2\n";
    // Both names are relative to dir_, which the child has made its working directory.
    const pid_t pid = start({"--out=run.csv", "sock"});
    const int fd = connect_service((dir_ / "sock").string());
    ASSERT_GE(fd, 0);
    char greeting[archive::kGreetingSize];
    // The greeting comes unasked after connecting and has to be read first, or call() would take
    // its bytes for the first reply.
    ASSERT_EQ(files::local_read(fd, greeting, sizeof greeting, 5000), 0);
    ASSERT_TRUE(call(fd, archive::START));
    ASSERT_TRUE(call(fd, archive::WRITE, 3));
    ASSERT_TRUE(call(fd, archive::STOP));
    files::local_close(fd);
    EXPECT_EQ(finish(pid, true), 0);
    const std::string text = read("run.csv");
    // rfind from position 0 can only match at the start, so this checks that the old two lines
    // come first and a new header follows them.
    EXPECT_EQ(text.rfind("time_s,in_1,out_1\n0.000,1,2\ntime_s,in_1,out_1\n", 0), 0u) << text;
    // Two old lines, the new header and three samples make 6.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
    EXPECT_FALSE(fs::exists(dir_ / "sock"));
}

TEST_F(ServiceTest, NoFileWhenItCannotServe)
{
    // A directory holds the name the socket should get, so the service cannot listen there.
    fs::create_directory(dir_ / "taken");
    EXPECT_EQ(finish(start({"taken"}), false), 1);
    EXPECT_EQ(finish(start({"--replay", "missing.csv", "sock"}), false), 1);
    EXPECT_FALSE(fs::exists(dir_ / "archive.csv"));
    // The one entry left is the directory "taken": neither start may leave a socket or an archive
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ServiceTest, AFailedWriteEndsTheServiceAndKeepsTheFile)
{
    const std::string old = "time_s,in_1,out_1\n0.000,1,2\n";
    std::ofstream(dir_ / "archive.csv") << old;
    // A file-size limit of 1 KB or less, soon passed.
    const pid_t pid = start({"sock"}, "2");
    const int fd = connect_service((dir_ / "sock").string());
    ASSERT_GE(fd, 0);
    char greeting[archive::kGreetingSize];
    ASSERT_EQ(files::local_read(fd, greeting, sizeof greeting, 5000), 0);
    ASSERT_TRUE(call(fd, archive::START));
    // A row such as "0.000,1.5,0" takes 12 bytes with its newline, so 200 of them come to at least
    // 2400, more than two blocks of 512 or 1024 bytes. call() returns false at the first sample
    // left without a reply.
    EXPECT_FALSE(call(fd, archive::WRITE, 200)) << "the service took every sample";
    files::local_close(fd);
    // No SIGTERM here: the failed write alone has to end the service, with status 1.
    EXPECT_EQ(finish(pid, false), 1);
    // The new header and the rows that still fitted must be gone as well, not just the row that
    // failed.
    EXPECT_EQ(read("archive.csv"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
