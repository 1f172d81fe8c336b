// The Ethernet and WAN-PHY ports' error counters report: header, widths and rule byte for byte,
// rows only for ports with errors, the transmitted sums of the sending ports, the port error
// record; the transmit and receive totals by card; and the random gap check.
#include "port_emulator_fixture.h"

#include "ethernet_port_doubles.h"
#include "ports/ethernet_counters_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace {

using ethernet_test::EthernetTestPort;
using ethernet_test::SizedFlow;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

class CountersReportTest : public PortEmulatorTest {
protected:
    void Configure(EthernetTestPort& port, uint32_t slot, uint32_t portIndex, int32_t speed) {
        FlowPortRecord record = PortRecord("R1", slot, portIndex);
        record.speed = speed;
        port.Configure(&record);
        errors.clear();
    }
};

// The Delta-110 ports 0 and 1 are wired back to back; port 0 sends, port 1 receives.
constexpr chassis_sim::PortAddress kSender{0, 0, 0};
constexpr chassis_sim::PortAddress kReceiver{0, 0, 1};

const std::string kEthernetHeader =
    "Iteration H:S:P     Transmitted              Transmitted(Signature)   Received          "
    "       Received(Signature)      Collisions               CRC                      Oversize"
    "                 Undersized               Alignment                IPChecksum            "
    "   DataIntegrity            \n" +
    std::string(295, '=') + "\n\n";

class EthernetCountersTest : public CountersReportTest {
protected:
    // The receiver's extended words: IP checksum errors (word 5), data integrity errors (word
    // 17), received signature frames (words 18, 19); the sender's transmitted frames (20, 21).
    void SetExtendedWords(const chassis_sim::PortAddress& port,
                          std::initializer_list<std::pair<size_t, uint32_t>> values) {
        std::vector<uint32_t> words(24);
        for (const auto& [index, value] : values) {
            words[index] = value;
        }
        emulator->Tbx50().LanCards().SetExtendedCounters(port, words);
    }
    // The sender sends a burst of 100 frames, with CRC errors when asked.
    void SendBurst(bool crcErrors) {
        chassis_sim::PortSettings settings = *emulator->Traffic().Settings(kSender);
        settings.crc_errors = crcErrors;
        settings.mode = chassis_sim::TransmitMode::kBurst;
        settings.burst = 100;
        emulator->Traffic().Update(kSender, settings);
        emulator->Traffic().Start(kSender);
        emulatorClock.AdvanceMs(1000);
    }
    void ConfigurePair() {
        Configure(sender, 0, 0, 8);
        Configure(receiver, 0, 1, 8);
        first.SetTxPort(&sender);
        second.SetTxPort(&sender);
        receiver.mRxFlows = {&first, &second};
    }
    EthernetTestPort sender;
    EthernetTestPort receiver;
    SizedFlow first{60};
    SizedFlow second{60};
};

TEST_F(EthernetCountersTest, ARowWithItsHeaderGoesToAnEmptyReportAndTheRecordIsFilled) {
    ConfigurePair();
    SendBurst(true);
    SetExtendedWords(kSender, {{21, 100}});
    SetExtendedWords(kReceiver, {{5, 3}, {17, 4}, {19, 98}});
    PortErrorRecord record{};
    std::stringstream report;
    ASSERT_TRUE(receiver.WriteCountersReport(record, 7, &report));
    // Two flows from the same sender: its 100 frames count twice.
    const std::string row = "7         0:0:1     200                      200                      "
                            "100                      98                       0                   "
                            "     100                      0                        0            "
                            "            0                        3                        4     "
                            "                   \n";
    EXPECT_EQ(report.str(), kEthernetHeader + row);

    ASSERT_TRUE(receiver.WriteCountersReport(record, 8, &report));
    EXPECT_EQ(report.str().size(), kEthernetHeader.size() + 2 * row.size()) << "one header";

    PortErrorCounts counts{};
    std::memcpy(&counts, record.data(), sizeof counts);
    EXPECT_EQ(counts.iteration, 8);
    EXPECT_EQ(counts.hub, 0);
    EXPECT_EQ(counts.slot, 0);
    EXPECT_EQ(counts.port, 1);
    EXPECT_EQ(counts.crcErrors, 100U);
    EXPECT_EQ(counts.collisions, 0U);
    EXPECT_EQ(counts.sectionBipErrors, 0U);
    EXPECT_EQ(counts.ipChecksumErrors, 3U);
    EXPECT_EQ(counts.dataIntegrityErrors, 4U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetCountersTest, APortWhoseOnlyCountIsReceivedFramesWritesNothing) {
    ConfigurePair();
    SendBurst(false);
    PortErrorRecord record{};
    record.fill(0xAA);
    std::stringstream report;
    EXPECT_FALSE(receiver.WriteCountersReport(record, 1, &report));
    EXPECT_TRUE(report.str().empty());
    EXPECT_EQ(record[0], 0xAA) << "the record is left alone";

    SetExtendedWords(kReceiver, {{17, 1}});
    EXPECT_TRUE(receiver.WriteCountersReport(record, 1, nullptr)) << "no report: record only";
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetCountersTest, TotalsAreReadByCard) {
    ConfigurePair();
    SetExtendedWords(kReceiver, {{18, 1}, {19, 2}, {20, 0}, {21, 5}});
    uint64_t transmitted = 0;
    uint64_t received = 0;
    EXPECT_TRUE(receiver.ReadCounters(transmitted, received));
    EXPECT_EQ(transmitted, 5U);
    EXPECT_EQ(received, (uint64_t{1} << 32) + 2);

    EthernetTestPort gigaloft;
    Configure(gigaloft, 2, 1, 64);
    EXPECT_FALSE(gigaloft.ReadCounters(transmitted, received)) << "nothing sent yet";
    EXPECT_EQ(transmitted, 0U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(CountersReportTest, RandomGapsAreCheckedAgainstTheirBounds) {
    struct Case {
        uint32_t minimum;
        uint32_t maximum;
        uint16_t unit;
        std::vector<std::string> messages;
    };
    const std::string prefix =
        "Application Error: for random interframe gap configuration structure of  the port R1";
    const Case cases[] = {
        {12, 20, 2, {}},
        {96, 160, 1, {}},
        {11, 20, 2, {prefix + " minimum boundary is less than 96 Ethernet bits."}},
        {20, 12, 2, {prefix + " minimum boundary is greater than upper boundary."}},
        {96,
         160,
         7,
         {"Application Error: Unsupported random interframe gap units",
          prefix + " minimum boundary is less than 96 Ethernet bits."}},
    };
    for (const Case& c : cases) {
        EthernetTestPort port;
        Configure(port, 2, 0, 64);
        CustomLoadCell cell;
        cell.load = -1.0;
        cell.randomLoad =
            std::make_shared<RandomLoadBlock>(RandomLoadBlock{c.minimum, c.maximum, c.unit});
        port.ValidateLoad(cell);
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
            EXPECT_EQ(error.severity, 1);
            EXPECT_EQ(error.code,
                      error.text.find("Unsupported") != std::string::npos ? -502 : -504);
        }
        EXPECT_EQ(texts, c.messages) << c.minimum << " " << c.maximum << " " << c.unit;
    }
}

} // namespace
