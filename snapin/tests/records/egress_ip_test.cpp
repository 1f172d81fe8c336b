#include "networks/lsp_grid.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace {

class EgressIpTest : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        wickmere_test::BindHost(Object(), host_, ports_);
    }
    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
};

TEST_F(EgressIpTest, PartsAndTheirMessages) {
    struct Case {
        const char* text;
        bool result;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {"10.1.2.3", true, nullptr},
        {"255.255.255.254", true, nullptr},
        {"10.1.2.255", false, "Invalid Egress IP format:\n 10.1.2.255"},
        {"10.1.2.", false, "Invalid Egress IP format:\n 10.1.2."},
        {"10.1.2", false, "Wrong IPv4 format:\n  10.1.2"},
        {"10..2.3", false, "Wrong IPv4 format:\n  10..2.3"},
        {"256.1.2.3", false, "Wrong IPv4 format:\n  256.1.2.3"},
        {"-1.1.2.3", false, "Wrong IPv4 format:\n  -1.1.2.3"},
        {"10.1.2.-1", false, "Invalid Egress IP format:\n 10.1.2.-1"},
    };
    for (const Case& c : cases) {
        host_.boxes.clear();
        std::array<uint8_t, 4> out = {9, 9, 9, 9};
        EXPECT_EQ(wickmere::ParseEgressIp(c.text, out, false), c.result) << c.text;
        if (c.message == nullptr) {
            EXPECT_TRUE(host_.boxes.empty()) << c.text;
        } else {
            ASSERT_EQ(host_.boxes.size(), 1u) << c.text;
            EXPECT_EQ(host_.boxes[0].first, c.message);
        }
    }
    std::array<uint8_t, 4> out{};
    ASSERT_TRUE(wickmere::ParseEgressIp("10.1.2.3", out, false));
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[3], 3);
    host_.boxes.clear();
    EXPECT_FALSE(wickmere::ParseEgressIp("10.1", out, true));
    EXPECT_TRUE(host_.boxes.empty());
}

} // namespace
