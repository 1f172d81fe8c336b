// A link asks the session that made it, never the process-wide state, whether another link
// shares its log file and how many links are open; the process session answers from the call
// state and the link table.
#include "catalogue_temp_dir.h"
#include "link/link_port.h"
#include "link/link_session.h"
#include "session/call_state.h"
#include "session/process_session.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using qvtbx::LinkPort;

constexpr int32_t kLogTexts = 0x1;
constexpr int32_t kClosedTcpPort = 1;

class StubSession final : public qvtbx::LinkSession {
public:
    bool shares_log_file = false;
    int32_t total_links = 1;

    std::mutex& ApiLock() override { return lock_; }
    bool CallInside() const override { return false; }
    int32_t CurrentLinkRow() const override { return 0; }
    int32_t TotalLinks() const override { return total_links; }
    bool OtherLinkLogsTo(const LinkPort*, const char*) const override { return shares_log_file; }
    int32_t HubWithinLink(int32_t hub) const override { return hub; }
    void SetNonBlockingMode(bool, uint32_t) override {}
    bool CallGoesNonBlocking() const override { return false; }
    bool MustWaitForReply() const override { return false; }
    int32_t CollectPendingErrors() override { return 0; }
    bool ErrorsFound() const override { return false; }
    void ClearErrorsFound() override {}
    qvtbx::ErrorRecordPtr TakeQueuedError() override { return nullptr; }
    const qvtbx::ErrorRecord* FirstQueuedError() const override { return nullptr; }

private:
    std::mutex lock_;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LinkSession, ASharedLogFileIsAppendedToAndALoneOneStartsEmpty) {
    CatalogueTempDir dir;
    for (const bool shared : {false, true}) {
        const std::string log = dir.Write("shared.log", "earlier lines\r\n");
        StubSession session;
        session.shares_log_file = shared;
        LinkPort link(session, "127.0.0.1", kClosedTcpPort, AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(link.SetCommandLog(kLogTexts, log.c_str()), 0);
        EXPECT_EQ(ReadAll(log), shared ? "earlier lines\r\n" : "") << "shared " << shared;
    }
}

TEST(LinkSession, LogLinesCarryTheLinkPrefixOnlyWhileSeveralLinksAreOpen) {
    CatalogueTempDir dir;
    for (const int32_t total : {1, 2}) {
        const std::string log = (dir.Path() / ("links" + std::to_string(total) + ".log")).string();
        StubSession session;
        session.total_links = total;
        LinkPort link(session, "127.0.0.1", kClosedTcpPort, AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(link.SetCommandLog(kLogTexts, log.c_str()), 0);
        link.WriteLog(qvtbx::kLogComment, "text");
        const std::string written = ReadAll(log);
        if (total == 1) {
            EXPECT_EQ(written, "text");
        } else {
            EXPECT_EQ(written.front(), '(') << written;
            EXPECT_EQ(written.substr(written.size() - 6), ") text") << written;
        }
    }
}

TEST(LinkSession, TheProcessSessionAnswersFromTheCallState) {
    qvtbx::LinkSession& session = qvtbx::ProcessSession();
    qvtbx::CallState& state = qvtbx::State();
    EXPECT_EQ(&session.ApiLock(), &state.api_lock);
    EXPECT_EQ(session.TotalLinks(), state.total_links.load());
    EXPECT_EQ(session.CurrentLinkRow(), state.current_link.load());
    ASSERT_EQ(qvtbx::TakeBusyFlag(), 0);
    EXPECT_TRUE(session.CallInside());
    qvtbx::ClearBusyFlag();
    EXPECT_FALSE(session.CallInside());
    EXPECT_EQ(session.HubWithinLink(6), 2);
}

} // namespace
