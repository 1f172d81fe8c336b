// The progress texts of the address-resolution pass over many ports: one text for each twenty
// ports before the next port, the final texts only below twenty, and the wait after sending
// whatever the count.
#include "port_emulator_fixture.h"

#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using port_test::PortEmulatorTest;
using port_test::TestPort;
using namespace RillwayApi;

constexpr int kPorts = 25;

// A port with one stream to resolve, whose requests are sent and answered at once.
class ResolvingPort : public TestPort {
public:
    ResolvingPort(std::vector<std::string>& events,
                  const std::vector<core_test::StatusCall>& statuses, int index)
        : events_(events), statuses_(statuses), index_(index) {
        mTxStreamCount = 1;
    }
    int32_t StartArps() override {
        Note("sent");
        return 1;
    }
    int32_t WaitForArps() override {
        Note("waited for");
        return 1;
    }

private:
    void Note(const char* what) {
        events_.push_back("port " + std::to_string(index_) + " " + what + " after " +
                          std::to_string(statuses_.size()) + " statuses");
    }
    std::vector<std::string>& events_;
    const std::vector<core_test::StatusCall>& statuses_;
    int index_;
};

class PortSetResolutionProgressTest : public PortEmulatorTest {
protected:
    void TearDown() override {
        PortSet::Instance().DeleteAll();
        PortEmulatorTest::TearDown();
    }
};

TEST_F(PortSetResolutionProgressTest, TwentyFivePortsReportTwentyBeforeTheTwentyFirstOnly) {
    std::vector<std::string> events;
    for (int i = 0; i < kPorts; ++i) {
        PortSet::Instance().Add(new ResolvingPort(events, statuses, i));
    }
    time.sleeps.clear();
    PortSet::Instance().ResolveAddresses(false);

    std::vector<std::string> texts;
    for (const core_test::StatusCall& status : statuses) {
        EXPECT_EQ(status.code, 2);
        texts.push_back(status.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         " Address Resolution has been done at 20 port(s)",
                         " Address Resolution has been done at 20 ports in the testing phase",
                     }));
    ASSERT_EQ(events.size(), 2u * kPorts);
    EXPECT_EQ(events[19], "port 19 sent after 0 statuses");
    EXPECT_EQ(events[20], "port 20 sent after 1 statuses");
    EXPECT_EQ(events[kPorts + 20], "port 20 waited for after 2 statuses");
    // The base estimate is 0: the wait after sending is the margin alone.
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{1500}));
    EXPECT_TRUE(errors.empty());
}

} // namespace
