// Starting programs: the child of a fork makes no allocation, statuses come back as the
// callers expect, and a started program runs on while the caller goes on.
#include "process/run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sys/stat.h>

namespace {

// An allocation in a forked child may find the allocator's lock held by a thread that did not
// come along: this program's allocations end any child that makes one.
constexpr int kAllocatedInChild = 99;
const pid_t mainProcess = ::getpid();

} // namespace

void* operator new(std::size_t size) {
    if (::getpid() != mainProcess) {
        ::_exit(kAllocatedInChild);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using tbx::process::RunOptions;
using tbx::process::RunProgram;
using tbx::process::StartProgram;
namespace fs = std::filesystem;

TEST(RunProgram, StatusesAndNoAllocationInTheChild) {
    struct Case {
        std::vector<std::string> args;
        RunOptions options;
        int status;
    };
    const Case cases[] = {
        {{"true"}, {}, 0},
        {{"sh", "-c", "exit 3", "with", "more", "arguments"}, {}, 3},
        {{"sh", "-c", "test \"$(pwd)\" = /"}, {"/", false}, 0},
        {{"sh", "-c", "echo noise; echo more >&2"}, {nullptr, true}, 0},
        {{"/nonexistent/program"}, {}, 127},
        {{"true"}, {"/nonexistent/folder", false}, 127},
        {{}, {}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunProgram(c.args, c.options), c.status) << (c.args.empty() ? "" : c.args[0]);
    }
}

class StartProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tbxprocXXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The program waits on a pipe that is written only after StartProgram has returned: a start
// that waited for the program would never come back to write it.
TEST_F(StartProgramTest, ReturnsWhileTheProgramRuns) {
    const fs::path gate = dir_ / "gate";
    const fs::path seen = dir_ / "seen";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(seen.c_str(), 0600), 0);
    ASSERT_EQ(StartProgram({"sh", "-c", "read line < \"$0\"; echo \"$line $1\" > \"$2\"",
                            gate.string(), "a b#%", seen.string()}),
              0);
    std::ofstream(gate) << "released\n";
    std::ifstream report(seen);
    std::string line;
    std::getline(report, line);
    EXPECT_EQ(line, "released a b#%");
}

TEST_F(StartProgramTest, AMissingProgramIsReported) {
    EXPECT_EQ(StartProgram({"/nonexistent/program"}), ENOENT);
    EXPECT_EQ(StartProgram({}), ENOENT);
}

} // namespace
