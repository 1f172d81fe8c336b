// An HTML report that opens for appending but not again for its row (an append-only file): the
// user is told, and nothing is written through the failed open.
#include "classic/frame_loss_test.h"
#include "rate_test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace benchlib;
using rate_test::RateTest;

// Sets or clears the file's append-only attribute; false where the file system or the process's
// rights do not allow it.
bool SetAppendOnly(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Takes the attribute off again, so that the test's directory can be removed.
class AppendOnly {
public:
    explicit AppendOnly(std::string path) : path_(std::move(path)) {
        on_ = SetAppendOnly(path_, true);
    }
    ~AppendOnly() {
        if (on_) {
            SetAppendOnly(path_, false);
        }
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    bool on() const { return on_; }

private:
    std::string path_;
    bool on_ = false;
};

class RateHtmlReopenTest : public RateTest {
protected:
    void Run() {
        BenchFrameLossTest test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
};

TEST_F(RateHtmlReopenTest, ARowThatCannotBeWrittenIsReportedAndTheFileKept) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    Name("PacketLoss", params.ReportFileName, sizeof params.ReportFileName);
    params.TestRate = 50;
    EnableHtml();
    Run();
    const std::string path = files / "Jan 5083015.html";
    const std::string before = bench_test::FileBytes(path);
    ASSERT_FALSE(before.empty());

    AppendOnly guard(path);
    if (!guard.on()) {
        GTEST_SKIP() << "append-only files are not available here";
    }
    params.NewHTMLReport = 0;
    rate_test::g_shown.clear();
    Run();
    EXPECT_EQ(bench_test::FileBytes(path), before);
    ASSERT_EQ(rate_test::g_shown.size(), 1U);
    EXPECT_EQ(rate_test::g_shown.front(), "Failed to create " + path + " file reports!");
}

} // namespace
