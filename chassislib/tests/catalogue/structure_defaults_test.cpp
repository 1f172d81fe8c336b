// The structure defaults reader: choosing the file, record selection by iType and card model,
// the value rules of every parser code, arrays, replication and malformed values, on the shipped
// sample "toolvane.dft" and on small files written by the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_itypes.h"
#include "catalogue/structs/typed_structures.h"
#include "catalogue/structure_defaults.h"
#include "catalogue/structure_layouts.h"
#include "catalogue_temp_dir.h"
#include "test_paths.h"

namespace qvtbx {
namespace {

// The sample shipped beside the reader's sources.
const std::string kSample = (std::filesystem::path(TBX_TEST_DATA_DIR).parent_path().parent_path() /
                             "catalogue" / kStructureDefaultsFileName)
                                .string();

constexpr uint8_t kUntouched = 0xCC;
constexpr std::size_t kGuard = 64;

// A caller's buffer of `size` bytes followed by guard bytes that no fill may reach.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size) : size_(size), bytes_(size + kGuard, kUntouched) {}
    uint8_t* data() { return bytes_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(size_); }
    uint8_t operator[](std::size_t i) const { return bytes_[i]; }
    template <class Record> Record As(std::size_t index = 0) const {
        Record record;
        std::memcpy(&record, bytes_.data() + index * sizeof(Record), sizeof(Record));
        return record;
    }
    bool GuardIntact() const {
        for (std::size_t i = size_; i < bytes_.size(); ++i) {
            if (bytes_[i] != kUntouched) {
                return false;
            }
        }
        return true;
    }
    bool AllEqual(uint8_t value, std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i) {
            if (bytes_[i] != value) {
                return false;
            }
        }
        return true;
    }

private:
    std::size_t size_;
    std::vector<uint8_t> bytes_;
};

// The command and structure names the catalogue gives an iType, as the export hands them on.
struct TypeStrings {
    std::string command;
    std::string structure;
};

TypeStrings StringsOf(const char* command) {
    for (const ITypeCatalogueRow& row : ITypeCatalogueRows()) {
        if (std::strcmp(row.command, command) == 0) {
            return {row.command, row.structure};
        }
    }
    ADD_FAILURE() << command << " is not in the catalogue";
    return {};
}

class StructureDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(defaults_.SetFile(kSample.c_str()), 1); }

    int32_t Fill(const char* command, const char* model, GuardedBuffer& buffer) {
        const TypeStrings strings = StringsOf(command);
        const int32_t result =
            defaults_.Fill(strings.command.c_str(), model, strings.structure.c_str(), buffer.data(),
                           buffer.size());
        EXPECT_TRUE(buffer.GuardIntact()) << command;
        return result;
    }

    StructureDefaults defaults_;
};

TEST_F(StructureDefaultsTest, ACardModelRecordWinsOverOneForAllModelsAndOthersNeverServe) {
    GuardedBuffer forModel(sizeof(ETHTrigger));
    ASSERT_EQ(Fill("ETH_TRIGGER", "CM_Delta_230A", forModel), 1);
    const auto trigger = forModel.As<ETHTrigger>();
    EXPECT_EQ(trigger.ucTriggerMode, 1);
    EXPECT_EQ(trigger.uiTrigger1Offset, 12);
    const uint8_t pattern[6] = {8, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(trigger.ucTrigger1Pattern, pattern, 6), 0);

    // Other models, a model named with another prefix, and a card without a name.
    struct Case {
        const char* model;
        uint8_t mode;
        uint8_t pattern;
    };
    for (const Case& c :
         {Case{"CM_Delta_240A", 0, 0}, Case{"XY_Delta_230A", 1, 8}, Case{"", 0, 0}}) {
        GuardedBuffer buffer(sizeof(ETHTrigger));
        ASSERT_EQ(Fill("ETH_TRIGGER", c.model, buffer), 1) << c.model;
        EXPECT_EQ(buffer.As<ETHTrigger>().ucTriggerMode, c.mode) << c.model;
        EXPECT_EQ(buffer.As<ETHTrigger>().ucTrigger1Pattern[0], c.pattern) << c.model;
    }

    // A record for another card model only, and a command without any record: the caller's
    // buffer stays as it was.
    for (const char* command : {"ETH_LINK_INIT", "ETH_LATENCY"}) {
        GuardedBuffer buffer(2048);
        EXPECT_EQ(Fill(command, "CM_Delta_230A", buffer), -5) << command;
        EXPECT_TRUE(buffer.AllEqual(kUntouched, 0, 2048)) << command;
    }
    GuardedBuffer link(sizeof(ETHLink));
    ASSERT_EQ(Fill("ETH_LINK_INIT", "CM_Delta_310B", link), 1);
    EXPECT_EQ(link.As<ETHLink>().iTimeout, 3000);
}

TEST_F(StructureDefaultsTest, CommandsThatDifferOnlyInTheirFirstThreeCharactersShareRecords) {
    for (const char* command : {"BK_DEFINE_IP_STREAM", "FR_DEFINE_IP_STREAM"}) {
        GuardedBuffer buffer(sizeof(StreamIP));
        ASSERT_EQ(
            defaults_.Fill(command, "CM_Delta_230A", "StreamIP", buffer.data(), buffer.size()), 1)
            << command;
        const auto stream = buffer.As<StreamIP>();
        EXPECT_EQ(stream.ucProtocolType, 2);
        EXPECT_EQ(stream.uiFrameLength, 8); // 010 is octal in a 16-bit field
        EXPECT_EQ(stream.ulARPGap, 10u);    // and decimal in an unsigned long
        const uint8_t ip[4] = {192, 168, 2, 10};
        const uint8_t mask[4] = {255, 255, 255, 255};
        EXPECT_EQ(std::memcmp(stream.DestinationIP, ip, 4), 0);
        EXPECT_EQ(std::memcmp(stream.Netmask, mask, 4), 0);
    }
}

TEST_F(StructureDefaultsTest, EveryParserCodeFillsItsFieldsFromTheSample) {
    GuardedBuffer transmit(sizeof(ETHTransmit));
    ASSERT_EQ(Fill("ETH_TRANSMIT", "CM_Delta_230A", transmit), 1);
    const auto eth = transmit.As<ETHTransmit>();
    EXPECT_EQ(eth.uiDataLength, 60);        // unsigned short
    EXPECT_EQ(eth.iVFD1Range, -8);          // short
    EXPECT_EQ(eth.ulInterBurstGap, 10000u); // unsigned long, hexadecimal
    EXPECT_EQ(eth.ucVFD1Pattern[2], 0x94);  // unsigned char array
    EXPECT_EQ(eth.ucVFD3Buffer[0], 0xAA);   // the last value repeats to the end
    EXPECT_EQ(eth.ucVFD3Buffer[2043], 0x55);
    EXPECT_EQ(eth.ucReserved[59], 0);

    GuardedBuffer collision(sizeof(ETHCollision));
    ASSERT_EQ(Fill("ETH_COLLISION", "", collision), 1);
    EXPECT_EQ(collision.As<ETHCollision>().uiDuration, 8u); // unsigned int reads C integers
    EXPECT_EQ(collision.As<ETHCollision>().uiCount, 0xFFFFFFFFu);

    GuardedBuffer address(sizeof(Layer3Address));
    ASSERT_EQ(Fill("L3_TX_ADDRESS", "", address), 1);
    const auto l3 = address.As<Layer3Address>();
    EXPECT_EQ(l3.iControl, -1); // int
    EXPECT_EQ(l3.iPingTime, 30);
    EXPECT_EQ(l3.pad[0], 0); // declared but never read, though the record names it
    EXPECT_EQ(l3.pad[1], 0);

    GuardedBuffer atm(sizeof(ATMStream));
    ASSERT_EQ(Fill("ATM_STREAM", "", atm), 1);
    EXPECT_EQ(atm.As<ATMStream>().ctGenCDVT, -1); // long
    EXPECT_EQ(atm.As<ATMStream>().ucGenRateClass, 2);
    EXPECT_EQ(atm.As<ATMStream>().ucDestAtmAddr[0], 57); // a constant's name inside a list
    EXPECT_EQ(atm.As<ATMStream>().ucDestAtmAddr[19], 0);

    GuardedBuffer service(sizeof(MPLSServiceObject));
    ASSERT_EQ(Fill("MPLS_SERVICE_OBJECT_CREATE", "", service), 1);
    EXPECT_EQ(service.As<MPLSServiceObject>().fTokenBucketRate, 1.25e6f); // float
    EXPECT_EQ(service.As<MPLSServiceObject>().fTokenBucketSize, 1500.5f);
    EXPECT_EQ(service.As<MPLSServiceObject>().uiObjectType, 2);

    GuardedBuffer encap(sizeof(POSCardPortEncapsulation));
    ASSERT_EQ(Fill("POS_CARD_PORT_ENCAP", "", encap), 1);
    EXPECT_EQ(encap[1], 0xFF); // char
    EXPECT_EQ(encap[2], 0xFE);
    EXPECT_EQ(encap[3], 0xFE);

    GuardedBuffer tcp(sizeof(TCPSetup)); // byte-packed
    ASSERT_EQ(Fill("TCP_CONNECT", "", tcp), 1);
    const auto setup = tcp.As<TCPSetup>();
    EXPECT_EQ(setup.ulMeAddress, 31u);
    EXPECT_EQ(setup.uiMePort, 80);
    EXPECT_EQ(setup.ulHisAddress, 0xC0A8010Au);
    EXPECT_EQ(setup.ucRetry, 3);
    EXPECT_EQ(setup.ulFrameGap, 1000u);
    EXPECT_EQ(setup.ulOption4, 0xDEADBEEFu);

    GuardedBuffer port(sizeof(BKPortTransmit));
    ASSERT_EQ(Fill("BK_PORT_TRANSMIT", "CM_Delta_310A", port), 1);
    EXPECT_EQ(port.As<BKPortTransmit>().ulMaxRandomGap, 0x4000000u);
    EXPECT_EQ(port.As<BKPortTransmit>().uiGapScale, 1);
    ASSERT_EQ(Fill("BK_PORT_TRANSMIT", "CM_Delta_370A", port), 1);
    EXPECT_EQ(port.As<BKPortTransmit>().ucTransmitMode, 2);
    EXPECT_EQ(port.As<BKPortTransmit>().ulInterFrameGap, 960u);
    EXPECT_EQ(port.As<BKPortTransmit>().ulMaxRandomGap, 0u);
}

TEST_F(StructureDefaultsTest, NestedTablesAndCountersTakeByteValuesAtTheirStart) {
    GuardedBuffer list(sizeof(ATMCallAddrList));
    ASSERT_EQ(Fill("ATM_CALL_ADDR_LIST", "", list), 1);
    EXPECT_EQ(list[4], 57);
    EXPECT_EQ(list[5], 0);
    EXPECT_TRUE(list.AllEqual(1, 6, 132));
    EXPECT_TRUE(list.AllEqual(0, 132, sizeof(ATMCallAddrList)));

    GuardedBuffer stream(sizeof(StreamFC));
    ASSERT_EQ(Fill("FC_DEFINE_STREAM", "", stream), 1);
    const auto fc = stream.As<StreamFC>();
    EXPECT_EQ(fc.ucCOS, 3);
    EXPECT_EQ(fc.u64SourceWWN.high, 16u); // the first byte is the low byte of the high word
    EXPECT_EQ(fc.u64SourceWWN.low, 0u);
    EXPECT_EQ(fc.u64DestWWN.high, 0u); // 256 keeps only its low eight bits
    EXPECT_EQ(fc.u64DestWWN.low, 0u);
}

TEST_F(StructureDefaultsTest, ABufferOfSeveralRecordsGetsTheRecordInEach) {
    struct Case {
        const char* command;
        std::size_t size;
        int32_t result;
        std::size_t filledUpTo; // bytes from 0 that carry defaults (the rest is zero)
    };
    const Case cases[] = {
        {"ETH_TRIGGER", 44, 1, 44},  // two records
        {"ETH_TRIGGER", 43, -5, 22}, // one record read, no whole number of records
        {"ETH_TRIGGER", 21, -5, 0},  // shorter than one record: all cleared
        {"WN_CHANNEL_CTRL", 40, 1, 40}, {"WN_CHANNEL_CTRL", 30, -5, 20},
        {"TCP_CONNECT", 102, 1, 102},   {"TCP_CONNECT", 52, -5, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.size));
        GuardedBuffer buffer(c.size);
        EXPECT_EQ(Fill(c.command, "CM_Delta_230A", buffer), c.result);
        const uint32_t record = FindRecordLayout(StringsOf(c.command).structure.c_str())->size;
        for (std::size_t at = record; at + record <= c.filledUpTo; at += record) {
            EXPECT_EQ(std::memcmp(buffer.data(), buffer.data() + at, record), 0) << at;
        }
        EXPECT_TRUE(buffer.AllEqual(0, c.filledUpTo, c.size));
        if (c.filledUpTo > 0) {
            EXPECT_FALSE(buffer.AllEqual(0, 0, record));
        }
    }
}

TEST_F(StructureDefaultsTest, RawArraysSpanTheWholeBuffer) {
    GuardedBuffer bytes(6);
    ASSERT_EQ(Fill("ETH_FILL_PATTERN", "", bytes), 1);
    const uint8_t expected[6] = {0xAA, 0x55, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 6), 0);

    // The element count is a 16-bit number: 65538 bytes take two values, the rest stays zero.
    GuardedBuffer large(65538);
    ASSERT_EQ(Fill("ETH_FILL_PATTERN", "", large), 1);
    EXPECT_EQ(large[0], 0xAA);
    EXPECT_EQ(large[1], 0x55);
    EXPECT_TRUE(large.AllEqual(0, 2, 65538));

    GuardedBuffer words(12);
    ASSERT_EQ(Fill("L3_SET_ARP_GAP", "", words), 1);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(words.As<uint32_t>(i), 16u);
    }
    for (std::size_t size : {0u, 2u, 10u}) {
        GuardedBuffer odd(size);
        EXPECT_EQ(Fill("L3_SET_ARP_GAP", "", odd), -5) << size;
    }
    GuardedBuffer empty(0);
    EXPECT_EQ(Fill("ETH_FILL_PATTERN", "", empty), -5);
}

TEST_F(StructureDefaultsTest, StructuresWithoutALayoutCannotBeFilled) {
    GuardedBuffer buffer(64);
    EXPECT_EQ(Fill("FR_COMMIT_CFG", "", buffer), -5); // structure "0", though a record exists
    EXPECT_TRUE(buffer.AllEqual(0, 0, 64));
    for (const char* name : {"Char", "ETHTransmitX", "ethTransmit", "StreamNone", "Misspelt"}) {
        GuardedBuffer other(4096);
        EXPECT_EQ(defaults_.Fill("ETH_TRANSMIT", "", name, other.data(), other.size()), -5) << name;
        EXPECT_TRUE(other.AllEqual(0, 0, 4096)) << name;
        EXPECT_TRUE(other.GuardIntact());
    }
    GuardedBuffer untouched(8);
    EXPECT_EQ(defaults_.Fill(nullptr, "", "ETHMII", untouched.data(), 8), -5);
    EXPECT_EQ(defaults_.Fill("ETH_WRITE_MII", nullptr, "ETHMII", untouched.data(), 8), -5);
    EXPECT_EQ(defaults_.Fill("ETH_TRIGGER", "", nullptr, untouched.data(), 8), -5);
    EXPECT_EQ(defaults_.Fill("ETH_TRIGGER", "", "ETHTrigger", nullptr, 22), -5);
    EXPECT_TRUE(untouched.AllEqual(kUntouched, 0, 8));
}

TEST_F(StructureDefaultsTest, ReadingReportsTheRecordSizeEvenWhenTheBufferIsTooSmall) {
    struct Case {
        const char* name;
        uint32_t size;
        int32_t result;
        uint32_t recordSize;
    };
    const Case cases[] = {
        {"ETHTransmit", 2187, 0, 2188},
        {"ETHTransmit", 2188, 1, 2188},
        {"ETHTransmit", 2189, 1, 2188}, // read; the whole-records check comes after
        {"Layer3ModifyStreamArray", 32787, 0, 32788},
        {"ATMELANDeregister", 0, 0, 1},
        {"ATMELANDeregister", 1, 1, 1},
        {"ATModifyVCArray", 32804, 1, 32804}, // begins with ATM: the ATM family reads it
        {"ATVC", 124, 1, 124},                // begins with AT only: a remaining structure
        {"POSConfig", 22, 0, 23},
        {"BKIGMPv3GroupConfig", 4290, 0, 4292},
        {"UChar", 5, 1, 5},
        {"ULong", 10, 0, 10},
        {"ETHTransmitX", 4096, 1, 0}, // a name no family knows reads nothing
        {"TCPConnectionStatus", 4096, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        std::vector<uint8_t> buffer(c.size + 1, kUntouched);
        uint32_t recordSize = 12345;
        EXPECT_EQ(defaults_.ReadStructure(c.name, buffer.data(), c.size, &recordSize), c.result);
        EXPECT_EQ(recordSize, c.recordSize);
        EXPECT_EQ(buffer[c.size], kUntouched);
    }
    uint8_t untouched[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    uint32_t recordSize = 7;
    EXPECT_EQ(defaults_.ReadStructure(nullptr, untouched, 4, &recordSize), 0);
    EXPECT_EQ(untouched[0], kUntouched);
}

// The catalogue and the layouts agree: every structure name of the catalogue that is not
// "0", "Char" or a record the cards only answer has a layout, and the other way round.
TEST(StructureDefaultsCatalogueTest,
     TheCatalogueNamesEveryLayoutButSixAndFillsFourHundredSeventyTwoITypes) {
    std::set<std::string> named;
    std::size_t fillable = 0;
    for (const ITypeCatalogueRow& row : ITypeCatalogueRows()) {
        const bool raw =
            std::strcmp(row.structure, "UChar") == 0 || std::strcmp(row.structure, "ULong") == 0;
        if (raw || FindRecordLayout(row.structure) != nullptr) {
            ++fillable;
            named.insert(row.structure);
        }
    }
    // The 8 later iTypes the flows need add a structure each.
    EXPECT_EQ(fillable, 472u + 8);
    EXPECT_EQ(named.size(), 281u + 8);
    std::vector<std::string> unnamed;
    for (const LayoutFamily& family : LayoutFamilies()) {
        for (const RecordLayout& layout : family.layouts()) {
            if (named.count(layout.name) == 0) {
                unnamed.push_back(layout.name);
            }
        }
    }
    EXPECT_EQ(unnamed, (std::vector<std::string>{"ETHProtocolParameters", "L3ModifyStream",
                                                 "L3ModifyStreamArray", "Layer3_Tracking_Latency",
                                                 "Layer3_Tracking_Distribution",
                                                 "Layer3_V2_Tracking_Distribution"}));
}

} // namespace
} // namespace qvtbx
