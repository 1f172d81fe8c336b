// ATM signalling ports on the emulated chassis: the wired Ethernet cards of the engine tests and
// two ATM cards (hub 0, slots 2 and 3; the card in slot 2 of a model the test chooses), with a
// pair builder that gives the ports their connection settings.
#pragma once

#include "engine_test_support.h"

#include "atm_link.h"

#include <string>
#include <vector>

namespace atm_test {

using namespace engine_test;

constexpr int16_t kAtmTxSlot = 2;
constexpr int16_t kAtmRxSlot = 3;
constexpr int16_t kLanSlot = 0;
constexpr int16_t kSpareLanSlot = 4;

constexpr uint8_t kPermanent = 0, kSwitched = 1;
constexpr uint8_t kEncapLlc = 0, kEncapLane = 1, kEncapClassicalIp = 3;

// The statuses posted, each run of equal ones counted once, from the first `from` on.
inline std::vector<int32_t> StatusOrder(int32_t from) {
    std::vector<int32_t> order;
    bool started = false;
    for (const TestProgressStruct& post : g_posts) {
        started = started || post.Status == from;
        if (started && (order.empty() || order.back() != post.Status)) {
            order.push_back(post.Status);
        }
    }
    return order;
}

class AtmChassisTest : public WiredChassisTest {
protected:
    std::vector<PortPairStruct> pairs;
    void SetUp() override {
        WiredChassisTest::SetUp();
        ASSERT_EQ(HTSlotReserve(0, kAtmRxSlot), 0);
        ASSERT_EQ(HTSlotReserve(0, kSpareLanSlot), 0);
    }
    std::string ChassisText() const override {
        return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
               "card 0 0 F Eta660 00000100\ncard 0 1 F Eta660 00000100\n"
               "card 0 2 S " +
               TxModel() + " 00000000\ncard 0 3 S Zeta520 00000000\nwire 0 0 0 0 1 0\n";
    }
    // The hardware identifier of the ATM card in slot 2.
    virtual std::string TxModel() const { return "Zeta520"; }

    static void SetAtm(PortStructure& record, uint8_t connection, uint8_t encapsulation) {
        record.AS.ConfigureDUT.ucConnectionType = connection;
        record.AS.ConfigureDUT.ucEncaptionType = encapsulation;
        record.AS.ConfigureDUT.ucVPI = 1;
        record.AS.ConfigureDUT.ucVCI[0] = 0;
        record.AS.ConfigureDUT.ucVCI[1] = 32;
        std::copy(std::begin(chassis_sim::kAtmArpServerAddress),
                  std::end(chassis_sim::kAtmArpServerAddress),
                  record.AS.ConfigureDUT.ClassicalIP.ucArpServerAtmAddr);
    }
    // One pair between the ports of `txSlot` and `rxSlot` in 64-byte frames.
    void BuildPair(int16_t txSlot, int16_t rxSlot, uint8_t connection, uint8_t encapsulation) {
        pair.TxPort.iSlot = txSlot;
        pair.RxPort.iSlot = rxSlot;
        SetAtm(pair.TxPort, connection, encapsulation);
        SetAtm(pair.RxPort, connection, encapsulation);
        const uint8_t txMac[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x01};
        const uint8_t rxMac[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x02};
        std::copy(std::begin(txMac), std::end(txMac), pair.TxPort.MACSourceAddr);
        std::copy(std::begin(rxMac), std::end(rxMac), pair.RxPort.MACSourceAddr);
        std::copy(std::begin(rxMac), std::end(rxMac), pair.TxPort.MACDestinationAddr);
        std::copy(std::begin(txMac), std::end(txMac), pair.RxPort.MACDestinationAddr);
        params.FrameSize = 64;
        test = std::make_unique<PlainTest>(&pair, 1, &params, RecordPost, ScriptedAnswer);
        test->Pairs[0]->StartTrial(64, 1);
        g_posts.clear();
    }
    // One pair per receiving slot, all sent from the ATM port of slot 2 over permanent
    // connections.
    void BuildOneToMany(const std::vector<int16_t>& rxSlots) {
        BuildPair(kAtmTxSlot, rxSlots.front(), kPermanent, kEncapLlc);
        pairs.assign(rxSlots.size(), pair);
        for (size_t i = 0; i < rxSlots.size(); ++i) {
            pairs[i].RxPort.iSlot = rxSlots[i];
            pairs[i].RxPort.MACSourceAddr[5] = static_cast<uint8_t>(0x10 + i);
        }
        test = std::make_unique<PlainTest>(pairs.data(), static_cast<uint32_t>(pairs.size()),
                                           &params, RecordPost, ScriptedAnswer);
        test->BenchDetectRunMode();
        for (const auto& p : test->Pairs) {
            p->StartTrial(64, 0);
        }
        g_posts.clear();
    }
    void Hold(int16_t slot, const chassis_sim::AtmLinkHolds& holds) {
        chassis_sim::HoldAtmLink(emulator->State(), 0, slot, holds);
    }
};

} // namespace atm_test
