// The port set's voice check that the flow tests run in their validation: only the ports on the
// voice-capable cards (23, 40 and 68) check their voice streams.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ethernet_test::TestEthernetPort;
using namespace RillwayApi;

class PortSetVoiceLoadsTest : public core_test::EngineCoreTest {
protected:
    void TearDown() override {
        PortSet::Instance().DeleteAll();
        core_test::EngineCoreTest::TearDown();
    }
    // A port of the card type with 500 voice streams, too many for a voice card.
    static TestEthernetPort* CrowdedPort(int32_t cardType, const char* name) {
        auto* port = new TestEthernetPort(cardType, 64);
        port->mName = name;
        port->Codec(1, 4);
        port->mLoad = 1e9;
        port->mTxVoiceStreams = 500;
        return port;
    }
};

TEST_F(PortSetVoiceLoadsTest, OnlyVoiceCapableCardsCheckTheirVoiceStreams) {
    PortSet::Instance().Add(CrowdedPort(41, "Other"));
    for (const int32_t card : {23, 40, 68}) {
        PortSet::Instance().Add(CrowdedPort(card, ("Voice" + std::to_string(card)).c_str()));
    }
    PortSet::Instance().CheckVoiceLoads();
    ASSERT_EQ(errors.size(), 3u);
    for (auto& error : errors) {
        EXPECT_EQ(error.text.rfind("Number of RTP streams on port, Voice", 0), 0u) << error.text;
        EXPECT_EQ(error.code, -501);
    }
}

} // namespace
