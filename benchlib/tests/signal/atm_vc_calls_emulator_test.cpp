// The emulated ATM network's switched connections as the cards report them: the classical IP
// client and the switch's ARP server, the join of the switch's emulated LAN, and a switched
// stream's call routed by ATM address, by IP address or by MAC address to the called port,
// which lists it in its VC database with the switch's VPI and VCI.
#include "signal_test_support.h"

#include "api/structure_exports.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace signal_test;

constexpr int32_t kVcdbSize = 57356;
constexpr size_t kVcdbVpi = 23, kVcdbVci = 24, kVcdbCount = 8;
constexpr uint8_t kConnected = 5, kFailed = 7;
constexpr uint8_t kSvc = 1, kLlc = 0, kLane = 1, kClassicalIp = 3;

class AtmVcCallsEmulatorTest : public SignalChassisTest {
protected:
    // ILMI registers the port's address (its end-system identifier ends in slot + 1) and SAAL
    // comes up.
    void BringUp(int16_t slot) {
        ATMILMIParams ilmi{};
        ilmi.ucESI[5] = static_cast<uint8_t>(slot + 1);
        ASSERT_EQ(HTSetStructure(ATM_ILMI, 0, 0, 0, &ilmi, sizeof ilmi, 0, slot, 0), 0);
        ASSERT_EQ(HTSetCommand(ATM_ILMI_REGISTER, 0, 0, 0, nullptr, 0, slot, 0), 0);
        ASSERT_EQ(HTSetCommand(ATM_SAAL_ESTABLISH, 0, 0, 0, nullptr, 0, slot, 0), 0);
    }
    std::array<uint8_t, 20> Address(int16_t slot) {
        std::array<uint8_t, 30> info{};
        EXPECT_GE(HTGetStructure(ATM_ILMI_INFO, 0, 0, 0, info.data(), 30, 0, slot, 0), 0);
        std::array<uint8_t, 20> address{};
        std::memcpy(address.data(), info.data() + 10, address.size());
        return address;
    }
    void StartClip(int16_t slot, const uint8_t* server, uint8_t host) {
        ATMClassicalIP clip{};
        std::memcpy(clip.ucArpServerAtmAddr, server, sizeof clip.ucArpServerAtmAddr);
        const uint8_t ip[] = {192, 169, 100, host};
        std::memcpy(clip.ucArpClientIpAddr, ip, sizeof ip);
        clip.ulInterArpGap = 5000;
        clip.ulInterCallGap = 5000;
        clip.uiArpRetries = 3;
        ASSERT_EQ(HTSetStructure(ATM_CLASSICAL_IP, 0, 0, 0, &clip, sizeof clip, 0, slot, 0), 0);
        ASSERT_EQ(HTSetCommand(ATM_CLIP_ESTABLISH_CLIENT, 0, 0, 0, nullptr, 0, slot, 0), 0);
    }
    uint8_t ClipState(int16_t slot) {
        std::array<uint8_t, 12> info{};
        EXPECT_GE(HTGetStructure(ATM_CLASSICAL_IP_INFO, 0, 0, 0, info.data(), 12, 0, slot, 0), 0);
        return info[0];
    }
    void Join(int16_t slot, const char* name) {
        ATMELANRegister reg{};
        reg.ucC3Mtu = 1;
        std::strncpy(reinterpret_cast<char*>(reg.ucC5Name), name, sizeof reg.ucC5Name);
        reg.ucC6MacAddr[5] = static_cast<uint8_t>(slot);
        reg.uiC7ControlTimeout = 10;
        ASSERT_EQ(HTSetStructure(ATM_ELAN_REGISTER, 0, 0, 0, &reg, sizeof reg, 0, slot, 0), 0);
    }
    uint8_t JoinState(int16_t slot) {
        std::array<uint8_t, 86> info{};
        EXPECT_GE(HTGetStructure(ATM_ELAN_INFO, 0, 0, 0, info.data(), 86, 0, slot, 0), 0);
        return info[1];
    }
    void SetMethod(int16_t slot, uint8_t method) {
        ATMIncomingSVCMethod record{};
        record.ucMethod = method;
        ASSERT_EQ(
            HTSetStructure(ATM_INCOMING_SVC_METHOD, 0, 0, 0, &record, sizeof record, 0, slot, 0),
            0);
    }
    void Connect(int16_t slot, ATMStream stream) {
        stream.ucGenRateClass = 2;
        stream.ulGenPCR = 1000;
        ASSERT_EQ(HTSetStructure(ATM_STREAM, 0, 0, 0, &stream, sizeof stream, 0, slot, 0), 0);
        ATMStreamControl control{1, stream.uiIndex, 1};
        ASSERT_EQ(HTSetStructure(ATM_STREAM_CONTROL, 0, 0, 0, &control, sizeof control, 0, slot, 0),
                  0);
    }
    static ATMStream SwitchedStream(uint16_t index, uint8_t encapsulation) {
        ATMStream stream{};
        stream.uiIndex = index;
        stream.ucConnType = kSvc;
        stream.ucEncapType = encapsulation;
        return stream;
    }
    // State byte and cell header of stream `index`.
    std::pair<uint8_t, uint32_t> Detail(int16_t slot, uint16_t index) {
        std::vector<uint8_t> detail(49156);
        EXPECT_GE(HTGetStructure(ATM_STREAM_DETAIL_INFO, index, 1, 0, detail.data(),
                                 static_cast<int32_t>(detail.size()), 0, slot, 0),
                  0);
        uint32_t header;
        std::memcpy(&header, detail.data() + 8, sizeof header);
        return {detail[12], header};
    }
    struct VcdbEntry {
        uint32_t count;
        uint8_t vpi;
        uint16_t vci;
    };
    VcdbEntry Vcdb(int16_t slot, uint32_t index) {
        std::vector<uint8_t> info(kVcdbSize);
        const uint32_t head[] = {index, 1, 1};
        std::memcpy(info.data(), head, sizeof head);
        EXPECT_GE(HTGetStructure(ATM_VCDB_LIST_INFO, static_cast<int32_t>(index), 1, 0, info.data(),
                                 kVcdbSize, 0, slot, 0),
                  0);
        VcdbEntry entry{};
        std::memcpy(&entry.count, info.data() + kVcdbCount, sizeof entry.count);
        entry.vpi = info[kVcdbVpi];
        std::memcpy(&entry.vci, info.data() + kVcdbVci, sizeof entry.vci);
        return entry;
    }
    void Settle() { manual_clock.AdvanceMs(3000); }
};

TEST_F(AtmVcCallsEmulatorTest, ClassicalIpClientNeedsTheSwitchsArpServer) {
    uint8_t otherServer[20] = {0x47};
    struct Row {
        const char* what;
        const uint8_t* server;
        chassis_sim::AtmLinkHolds holds;
        uint8_t pending;
        uint8_t settled;
    } const rows[] = {
        {"the switch's server", chassis_sim::kAtmArpServerAddress, {}, 1, 2},
        {"another server", otherServer, {}, 1, 3},
        {"held registering", chassis_sim::kAtmArpServerAddress, {.clip_down = true}, 1, 1},
        {"refused", chassis_sim::kAtmArpServerAddress, {.clip_refused = true}, 1, 3},
    };
    EXPECT_EQ(ClipState(0), 0) << "never started";
    for (const Row& row : rows) {
        Hold(0, row.holds);
        StartClip(0, row.server, 1);
        EXPECT_EQ(ClipState(0), row.pending) << row.what;
        manual_clock.AdvanceMs(chassis_sim::kAtmClipDelayMs);
        EXPECT_EQ(ClipState(0), row.settled) << row.what;
    }
    ASSERT_EQ(HTSetCommand(ATM_CLIP_RELEASE_CLIENT, 0, 0, 0, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(ClipState(0), 0) << "released";
}

TEST_F(AtmVcCallsEmulatorTest, OnlyTheSwitchsEmulatedLanIsJoined) {
    const struct {
        const char* name;
        bool joins;
    } rows[] = {{"test00", true}, {"", true}, {"test01", false}, {"test000", false}};
    for (const auto& row : rows) {
        Join(0, row.name);
        manual_clock.AdvanceMs(chassis_sim::kAtmElanDelayMs);
        EXPECT_EQ(JoinState(0) == 7, row.joins) << '"' << row.name << '"';
    }
}

TEST_F(AtmVcCallsEmulatorTest, CallsToAnAtmAddressAreListedByAPortThatAnswersIntoItsVcdb) {
    for (const int16_t slot : {int16_t{0}, int16_t{1}, int16_t{2}}) {
        BringUp(slot);
    }
    Settle();
    SetMethod(1, 1);
    for (uint16_t c = 0; c < 2; ++c) {
        ATMStream stream = SwitchedStream(c, kLlc);
        const auto called = Address(1);
        std::memcpy(stream.ucDestAtmAddr, called.data(), called.size());
        Connect(0, stream);
    }
    ATMStream toUnanswering = SwitchedStream(2, kLlc);
    const auto address2 = Address(2);
    std::memcpy(toUnanswering.ucDestAtmAddr, address2.data(), address2.size());
    Connect(0, toUnanswering);
    manual_clock.AdvanceMs(chassis_sim::kAtmConnectDelayMs);

    for (uint16_t c = 0; c < 2; ++c) {
        EXPECT_EQ(Detail(0, c).first, kConnected) << c;
        const auto end = chassis_sim::AtmCalledEnd(emulator->State(), 0, 0, c);
        ASSERT_TRUE(end.has_value()) << c;
        EXPECT_EQ(end->port, (chassis_sim::PortAddress{0, 1, 0}));
        const VcdbEntry entry = Vcdb(1, c);
        EXPECT_EQ(entry.count, 1u);
        EXPECT_EQ(entry.vpi, 0);
        EXPECT_EQ(entry.vci, end->cell_header >> 4) << "the VCI the switch gave the called side";
        EXPECT_NE(end->cell_header, Detail(0, c).second) << "each side has its own VCI";
    }
    EXPECT_NE(Vcdb(1, 0).vci, Vcdb(1, 1).vci);

    // The called port answers call 1 on its stream 7 with the connection it listed.
    ATMStream answer{};
    answer.uiIndex = 7;
    answer.ucConnType = 2;
    answer.ulCellHeader = static_cast<uint32_t>(Vcdb(1, 1).vci) << 4;
    Connect(1, answer);
    manual_clock.AdvanceMs(chassis_sim::kAtmConnectDelayMs);
    EXPECT_EQ(Detail(1, 7).first, kConnected);
    const auto& chassis = emulator->Config();
    const auto called = chassis_sim::AtmSwitchedFarEnd(chassis, emulator->State(), {0, 0, 0}, 1);
    ASSERT_TRUE(called.has_value());
    EXPECT_EQ(called->port, (chassis_sim::PortAddress{0, 1, 0}));
    EXPECT_EQ(called->index, 7u);
    const auto caller = chassis_sim::AtmSwitchedFarEnd(chassis, emulator->State(), {0, 1, 0}, 7);
    ASSERT_TRUE(caller.has_value());
    EXPECT_EQ(caller->port, (chassis_sim::PortAddress{0, 0, 0}));
    EXPECT_EQ(caller->index, 1u);
    EXPECT_FALSE(chassis_sim::AtmSwitchedFarEnd(chassis, emulator->State(), {0, 0, 0}, 0))
        << "call 0 is not answered";
    EXPECT_EQ(Detail(0, 2).first, kConnected) << "a port without a method still answers";
    EXPECT_EQ(Vcdb(2, 2).count, 0u) << "but lists nothing";

    uint8_t purge = 4;
    ASSERT_EQ(HTSetCommand(ATM_VCDB_PURGE, 0, 0, 0, &purge, 0, 1, 0), 0);
    EXPECT_EQ(Vcdb(1, 0).count, 0u) << "purged";

    ATMStream nowhere = SwitchedStream(3, kLlc);
    nowhere.ucDestAtmAddr[0] = 0x47;
    Connect(0, nowhere);
    manual_clock.AdvanceMs(chassis_sim::kAtmConnectDelayMs);
    EXPECT_EQ(Detail(0, 3).first, kFailed) << "no port registered that address";
}

TEST_F(AtmVcCallsEmulatorTest, ClassicalIpCallsGoToTheAddressTheArpServerResolves) {
    for (const int16_t slot : {int16_t{0}, int16_t{1}}) {
        BringUp(slot);
        StartClip(slot, chassis_sim::kAtmArpServerAddress, static_cast<uint8_t>(slot));
    }
    Settle();
    SetMethod(1, 2);
    ATMStream stream = SwitchedStream(4, kClassicalIp);
    const uint8_t ip[] = {192, 169, 100, 1};
    std::memcpy(stream.ucDestIpAddr, ip, sizeof ip);
    Connect(0, stream);
    stream.uiIndex = 5;
    stream.ucDestIpAddr[3] = 9; // no client has it
    Connect(0, stream);
    manual_clock.AdvanceMs(chassis_sim::kAtmConnectDelayMs);

    EXPECT_EQ(Detail(0, 4).first, kConnected);
    const auto end = chassis_sim::AtmCalledEnd(emulator->State(), 0, 0, 4);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->port, (chassis_sim::PortAddress{0, 1, 0}));
    EXPECT_EQ(Vcdb(1, 4).vci, end->cell_header >> 4);
    EXPECT_EQ(Detail(0, 5).first, kFailed);
}

TEST_F(AtmVcCallsEmulatorTest, LanEmulationCallsReachTheMemberWithTheCalledMac) {
    for (const int16_t slot : {int16_t{0}, int16_t{1}}) {
        BringUp(slot);
        Join(slot, "test00");
    }
    Settle();
    SetMethod(1, 0);
    ATMStream stream = SwitchedStream(0, kLane);
    stream.ucDestMacAddr[5] = 1;
    Connect(0, stream);
    manual_clock.AdvanceMs(chassis_sim::kAtmConnectDelayMs);
    EXPECT_EQ(Detail(0, 0).first, kConnected);
    const auto end = chassis_sim::AtmCalledEnd(emulator->State(), 0, 0, 0);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->port, (chassis_sim::PortAddress{0, 1, 0}));
    EXPECT_EQ(Vcdb(1, 0).vci, end->cell_header >> 4) << "the LAN client lists its calls";
}

} // namespace
