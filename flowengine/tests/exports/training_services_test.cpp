// The services the address resolution and the learning phase take from the device training: the
// destination lines of the ARP failure log and the training block's rate check.
#include "core_test_support.h"
#include "port_test_support.h"

#include "kit/minimal_test.h"
#include "model/learning_parameters.h"
#include "testcore/pretest_protocols.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace {

using namespace RillwayApi;

class NamedPort : public port_test::TestPort {
public:
    explicit NamedPort(const char* name) { mName = name; }
};

TEST(TrainingServicesTest, DestinationLinesNameTheAddressAndThePort) {
    NamedPort port("P7");
    const uint8_t v4[4] = {10, 1, 2, 254};
    const uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x0a};
    std::ostringstream first;
    DumpIPv4Destination(first, v4, &port);
    EXPECT_EQ(first.str(), "destination IPv4 address 10.1.2.254 at port P7");
    std::ostringstream second;
    DumpIPv6Destination(second, v6, &port);
    EXPECT_EQ(second.str(), "destination IPv6 address 2001:db8::10a at port P7");
}

class TrainingBlockTest : public core_test::EngineCoreTest {};

// A rate of 0 or below is refused when the block is taken, unless the method trains nothing; a
// negative rate would otherwise pass as a huge one and send with a gap of 0.
TEST_F(TrainingBlockTest, ARateOfZeroOrBelowIsRefusedWhenTheMethodTrains) {
    struct Case {
        int32_t method;
        int32_t rate;
        bool refused;
    };
    for (const Case c :
         {Case{2, 0, true}, Case{2, -1, true}, Case{2, INT32_MIN, true}, Case{1, 0, false},
          Case{1, -5, false}, Case{2, 100, false}, Case{2, INT32_MAX, false}}) {
        errors.clear();
        auto record = flowkit::MakeSetupRecord(kFlowTestFrameLoss);
        record->TrainingMethod = c.method;
        record->TrainingRate = c.rate;
        TakeLearningParameters(*record);
        EXPECT_EQ(EngineLearningParameters().TrainingRate, static_cast<uint32_t>(c.rate));
        if (c.refused) {
            ASSERT_EQ(errors.size(), 1U);
            EXPECT_EQ(errors[0].text, "Training rate must be greater than 0");
            EXPECT_EQ(errors[0].code, -501);
        } else {
            EXPECT_TRUE(errors.empty()) << c.method << " " << c.rate;
        }
    }
}

} // namespace
