// How the capacity test spreads a port's calls over its connections, one per destination:
// the rounded-up count first, one call fewer on the connections after the remainder, on cards
// of the plain and of the extended records, read from the emulated card while the trial's
// results are collected.
#include "signal_test_support.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

namespace {

using namespace signal_test;

struct SpreadRow {
    const char* name;
    const char* model; // of every card
    uint32_t callsPerPort;
    std::vector<int16_t> destinations; // of port 1
    std::vector<uint32_t> perConnection;
};

std::vector<uint32_t> g_counts;
size_t g_connections = 0;

// At the first "receiving results" post the calls of the first trial have all been placed.
int32_t ReadConnectionsOnce(TestProgressStruct* progress, void* record) {
    RecordSigPost(progress, record);
    if (progress->Status != 7 || !g_counts.empty()) {
        return 0;
    }
    for (size_t k = 0; k < g_connections; ++k) {
        benchlib::SigConnSummary summary{};
        HTGetStructure(ATM_CONN_64_INFO_SUMMARY, static_cast<int32_t>(k), 1, 0, &summary,
                       sizeof summary, 0, 0, 0);
        g_counts.push_back(summary.ulCallsEstablished);
    }
    return 0;
}

class SignalCapacitySpreadTest : public SignalChassisTest,
                                 public ::testing::WithParamInterface<SpreadRow> {
protected:
    std::string ChassisText() const override {
        std::string text = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                           "serial 00012345\n";
        for (int32_t slot = 0; slot < 4; ++slot) {
            text += "card 0 " + std::to_string(slot) + " S " + GetParam().model + " 00000000\n";
            text += "atm-switch 0 " + std::to_string(slot) + " 0 call-rate 500\n";
        }
        return text;
    }
};

TEST_P(SignalCapacitySpreadTest, EachConnectionPlacesItsShare) {
    const SpreadRow& row = GetParam();
    config->iTopology = 1; // one to many from port 1
    std::fill(std::begin(config->iSrcPorts), std::end(config->iSrcPorts), int16_t{0});
    std::fill(std::begin(config->iDstPorts), std::end(config->iDstPorts), int16_t{0});
    config->iSrcPorts[0] = 1;
    std::copy(row.destinations.begin(), row.destinations.end(), config->iDstPorts);
    sigParams.dMaxRate = row.callsPerPort;
    g_counts.clear();
    g_connections = row.perConnection.size();
    callbacks.Progress = ReadConnectionsOnce;
    const int32_t result =
        BKATMTestStart(SIG_CALL_SETUP_CAPACITY, &callbacks, config.get(), &sigParams);
    EXPECT_GT(result, 0);
    EXPECT_EQ(g_counts, row.perConnection);
    EXPECT_DOUBLE_EQ(config->Totals.dEstablished, row.callsPerPort);
}

const SpreadRow kSpreads[] = {
    {"TenOverThree", "Zeta520", 10, {2, 3, 4}, {4, 3, 3}},
    {"NineOverThree", "Zeta520", 9, {2, 3, 4}, {3, 3, 3}},
    {"ElevenOverThree", "Zeta520", 11, {2, 3, 4}, {4, 4, 3}},
    {"OneDestination", "Zeta520", 10, {3}, {10}},
    {"ExtendedRecords", "Zeta-530", 10, {2, 3, 4}, {4, 3, 3}},
};

INSTANTIATE_TEST_SUITE_P(Spreads, SignalCapacitySpreadTest, ::testing::ValuesIn(kSpreads),
                         [](const auto& spread) { return std::string(spread.param.name); });

} // namespace
