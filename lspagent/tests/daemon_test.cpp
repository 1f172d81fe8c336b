// Daemon entry in-process: the debug configuration file and the options.
#include "fixture.h"

namespace lsptest {
namespace {

using namespace lspagent;

class DebugFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_.Path() + "/usr/tmp");
        cardsvc::UseCardRoot(root_.Path());
    }
    void TearDown() override { cardsvc::UseCardRoot(""); }
    void Write(const std::string& text) {
        std::ofstream(root_.Path() + "/usr/tmp/mplsconf.txt") << text;
    }
    DebugConfig Read() {
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        DebugConfig cfg = ReadDebugConfig();
        out_ = ::testing::internal::GetCapturedStdout();
        err_ = ::testing::internal::GetCapturedStderr();
        return cfg;
    }
    bool Exists(const std::string& cardPath) {
        return std::filesystem::exists(root_.Path() + cardPath);
    }
    TempDir root_;
    std::string out_, err_;
};

TEST_F(DebugFile, MissingFileIsOnlyNoted) {
    DebugConfig cfg = Read();
    EXPECT_EQ("No debug configuration file available \n", err_);
    EXPECT_EQ(std::vector<std::string>{"-1"}, cfg.flags);
}

TEST_F(DebugFile, KeysInAnyOrderWithTheirValues) {
    Write("DEBUG FLAGS\nmpls,rsvp\ndebug file\ntrace.txt\nDebug\nON\n");
    DebugConfig cfg = Read();
    EXPECT_EQ("", err_);
    EXPECT_EQ((std::vector<std::string>{"-1", "mpls", "rsvp"}), cfg.flags);
    EXPECT_EQ("mpls\nrsvp\n", out_);
    EXPECT_EQ("trace.txt", cfg.traceFile);
    EXPECT_TRUE(Exists("/usr/tmp/trace.txt"));
    lib_debug_file_setup("/dev/null");
}

TEST_F(DebugFile, ProblemsAndLimits) {
    struct Case {
        std::string text;
        std::string err;
    };
    const Case cases[] = {
        {"DEBUG\noff\n", "DEBUG OFF\n"},
        {"DEBUG \non\n", "file reading error Key DEBUG\n"}, // a trailing blank spoils the key line
        {"DEBUG\non\n", "file reading error  Key DEBUG FILE\n"},
        {"DEBUG\non\nDEBUG FILE\nstderr\n", "file reading error  Key DEBUG FLAGS\n"},
    };
    for (const auto& c : cases) {
        Write(c.text);
        Read();
        EXPECT_EQ(c.err, err_) << c.text;
    }
    Write("DEBUG\non\nDEBUG FILE\nSTDERR\nDEBUG FLAGS\na\n");
    Read();
    EXPECT_EQ("", err_);
    EXPECT_FALSE(Exists("/usr/tmp/STDERR"));
    // The flag list holds ten names of nine characters at most; a file name stays in /usr/tmp.
    Write("DEBUG\non\nDEBUG FILE\n../escape\nDEBUG FLAGS\na,b,c,d,e,f,g,h,i,j,k,l,overlongname\n");
    DebugConfig cfg = Read();
    EXPECT_EQ(11u, cfg.flags.size());
    EXPECT_EQ("j", cfg.flags.back());
    EXPECT_FALSE(Exists("/usr/escape"));
    EXPECT_FALSE(cfg.traceFileOpened);
}

TEST(Options, UsageAndTheOrderOfMasks) {
    TempDir root;
    cardsvc::UseCardRoot(root.Path());
    const char* help[] = {"lspagent", "-h"};
    const char* unknown[] = {"lspagent", "-d"};
    for (auto* argv : {help, unknown}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(255, RunDaemon(2, const_cast<char**>(argv)));
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find("usage: : lspagent [-t trace_file] [-d] [-h]\n"));
        EXPECT_NE(std::string::npos, err.find("\t[-7]\t\t\tPrint message output on console\n"));
        EXPECT_NE(std::string::npos, err.find("\t[-h]\t\t\tHelp\n"));
    }
    // -8 then -6: both masks are handed over in order, so message input (0x800) remains.
    const char* masks[] = {"lspagent", "-8", "-6", "-h"};
    ::testing::internal::CaptureStderr();
    RunDaemon(4, const_cast<char**>(masks));
    ::testing::internal::GetCapturedStderr();
    const std::string trace = root.Path() + "/trace.txt";
    ASSERT_EQ(0, lib_debug_file_setup(trace.c_str()));
    lib_debug_printf(0x4000, "", "teardown line\n");
    lib_debug_printf(0x800, "", "message line\n");
    std::ifstream in(trace);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ("message line\n", text);
    lib_debug_file_setup("/dev/null");
    lib_debug_flags_set(0);
    cardsvc::UseCardRoot("");
}

} // namespace
} // namespace lsptest
