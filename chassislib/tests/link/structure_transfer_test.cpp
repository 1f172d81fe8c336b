// Structure transfer over the text link: the BIN encoding and the record checks, then typed
// structures sent with HTSetStructure and read back with HTGetStructure through EDL and EUL
// against the emulator, with the exact lines the controller receives, the faults an upload
// reply can carry, a golden command log, and the defaults fill and type names.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "link/link_port.h"
#include "link/structure_transfer.h"
#include "link_test_support.h"
#include "session/link_table.h"
#include "test_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

using namespace link_test;
using namespace qvtbx;

namespace {

TEST(BinEncoding, GroupsOfThreeTwoAndOneBytes) {
    const struct {
        std::vector<uint8_t> bytes;
        std::string text;
    } cases[] = {
        {{0x00, 0x00, 0x00}, "0000"},
        {{0xFF, 0xFF, 0xFF}, "oooo"},
        {{0xFF}, "o`"},
        {{0x12, 0x34}, "4S@"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::string text(8, '\0');
        text.resize(static_cast<size_t>(
            BinEncode(text.data(), c.bytes.data(), static_cast<int32_t>(c.bytes.size()))));
        EXPECT_EQ(text, c.text);
        std::vector<uint8_t> back(8);
        back.resize(static_cast<size_t>(
            BinDecode(back.data(), text.data(), static_cast<int32_t>(text.size()))));
        EXPECT_EQ(back, c.bytes);
    }
    // Every length round-trips.
    std::vector<uint8_t> bytes(200);
    std::iota(bytes.begin(), bytes.end(), uint8_t{7});
    for (int32_t n = 0; n <= 200; ++n) {
        std::string text(300, '\0');
        const int32_t characters = BinEncode(text.data(), bytes.data(), n);
        EXPECT_EQ(characters, BinEncodedLength(n));
        std::vector<uint8_t> back(200);
        ASSERT_EQ(BinDecode(back.data(), text.data(), characters), n);
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + n, bytes.begin()));
    }
    EXPECT_EQ(BinDecode(bytes.data(), "0p", 2), -1); // 'p' is past the 64 values
}

// A card that carries raw bytes through the text transfer under one structure code: what the
// gigabit and WAN families do with their own codes and encodings.
class RawTransferCard final : public CardDriver {
public:
    static constexpr int32_t kCode = 0x3C;
    using CardDriver::CardDriver;
    int32_t SetStructure(int32_t iType1, int32_t, int32_t, int32_t, void* data, int32_t size,
                         int32_t port) override {
        return GetLink()->DownloadStructure(GetHub(), GetSlot(), port,
                                            MapITypeToTextCode(iType1, 0, 0, 0), 0, data, size);
    }
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override {
        const int32_t asked = GetLink()->DownloadStructure(
            GetHub(), GetSlot(), port, MapITypeToTextCode(iType1, 0, 0, 0), 1, nullptr, 0);
        if (asked < 0) {
            return asked;
        }
        return GetLink()->UploadStructure(GetHub(), GetSlot(), port, iType1, iType2, iType3, iType4,
                                          record, size);
    }
    int32_t DecodeStructure(int32_t length, void* record, const uint8_t* reply, int32_t, int32_t,
                            int32_t, int32_t, int32_t) override {
        handed = length;
        std::memcpy(record, reply, static_cast<size_t>(length));
        return length;
    }
    int32_t MapITypeToTextCode(int32_t iType, int32_t, int32_t, int32_t) override {
        return iType == ETH_FILL_PATTERN ? kCode : 0x1E;
    }
    int32_t handed = -1;
};

class StructureTransferTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        ASSERT_EQ(Link(), 1);
        LinkPort* link = CurrentLink();
        // The gigabit card of slot 2 gets the raw transfer driver.
        ASSERT_EQ(link->Cards().RemoveCard(0, 2), 1);
        auto driver = std::make_unique<RawTransferCard>(0, 2, link, CM_Omega_460A);
        card = driver.get();
        ASSERT_EQ(link->Cards().AddDriver(std::move(driver)), 1);
        // Discovery reads the gigabit card's image versions: those transfers are not the test's.
        setup_lines = emulator->ReceivedLines().size();
    }
    // Lines received from the test's first structure command on.
    std::vector<std::string> TransferLines() const {
        std::vector<std::string> lines = emulator->ReceivedLines();
        const auto from = lines.begin() + static_cast<std::ptrdiff_t>(setup_lines);
        const auto first = std::find_if(from, lines.end(), [](const std::string& line) {
            return line.rfind("AH EDL", 0) == 0 || line.rfind("AH EUL", 0) == 0;
        });
        return {first, lines.end()};
    }
    RawTransferCard* card = nullptr;
    size_t setup_lines = 0;
};

TEST_F(StructureTransferTest, SetAndGetRoundTripThroughEdlAndEul) {
    std::vector<uint8_t> sent(200);
    std::iota(sent.begin(), sent.end(), uint8_t{1});
    EXPECT_GE(HTSetStructure(ETH_FILL_PATTERN, 0, 0, 0, sent.data(), 200, 0, 2, 0), 0);
    EXPECT_EQ(emulator->State().Load(0, 2, 0, RawTransferCard::kCode), sent);
    std::vector<uint8_t> read(200, 0xEE);
    EXPECT_EQ(HTGetStructure(ETH_FILL_PATTERN, 0, 0, 0, read.data(), 200, 0, 2, 0), 200);
    EXPECT_EQ(read, sent);
    EXPECT_EQ(card->handed, 200);
    // A caller record smaller than the upload: the decoder gets only what fits.
    std::vector<uint8_t> small(8, 0);
    EXPECT_EQ(HTGetStructure(ETH_FILL_PATTERN, 0, 0, 0, small.data(), 8, 0, 2, 0), 200);
    EXPECT_EQ(card->handed, 8);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), sent.begin()));
}

TEST_F(StructureTransferTest, DownloadLinesOf90BytesAndTheEmptyForm) {
    std::vector<uint8_t> bytes(91, 0);
    ASSERT_GE(HTSetStructure(ETH_FILL_PATTERN, 0, 0, 0, bytes.data(), 91, 0, 2, 0), 0);
    ASSERT_GE(HTSetStructure(ETH_TRANSMIT, 0, 0, 0, nullptr, 0, 0, 2, 0), 0);
    const std::vector<std::string> lines = TransferLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "AH EDL 0 2 0");
    EXPECT_EQ(lines[1], "3C1005B" + std::string(120, '0'));
    // The last byte as two characters, then the checksum of every character before it.
    const std::string body = "3C1005B" + std::string(120, '0') + "00";
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X",
                  TextChecksum(body.data(), static_cast<int32_t>(body.size())));
    EXPECT_EQ(lines[2], std::string("00") + checksum);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "AH EDL 0 2 0");
    EXPECT_EQ(lines[5], "1E"); // length 0: the code alone, then an empty line
    EXPECT_EQ(lines[6], "");
}

TEST_F(StructureTransferTest, RecordsThatDoNotFitOrDoNotMatchDecodeToNothing) {
    LinkPort* link = CurrentLink();
    const std::vector<uint8_t> bytes = {9, 8, 7, 6, 5};
    const std::string record = BuildStructureRecord(0x20, bytes.data(), 5);
    std::vector<uint8_t> out(8, 0xEE);
    EXPECT_EQ(link->DecodeHexRecord(record.c_str(), out.data(), 8, 5), 5);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin()));
    std::fill(out.begin(), out.end(), 0xEE);
    // Too big for the destination: refused before anything is written.
    EXPECT_EQ(link->DecodeHexRecord(record.c_str(), out.data(), 4, 0), 0);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(link->DecodeHexRecord(record.c_str(), out.data(), 8, 6), 0); // length differs
    EXPECT_EQ(link->DecodeHexRecord(record.substr(0, 8).c_str(), out.data(), 8, 0), 0);
}

TEST_F(StructureTransferTest, MultiLayerCardsWriteTheCodeBehindAnA) {
    LinkPort* link = CurrentLink();
    // The library is told of a card the chassis does not have: the chassis refuses its commands.
    emulator->ExpectUnknownCommands();
    ASSERT_EQ(link->Cards().AddCard(CM_Kappa_430, 0, 5), 1);
    std::vector<uint8_t> bytes(16, 0);
    EXPECT_EQ(link->DownloadStructure(0, 5, 0, 0xA1, 0, bytes.data(), 16), 0);
    EXPECT_EQ(link->DownloadStructure(0, 5, 0, 0xA1, 3, bytes.data(), 16), -5);
    const std::vector<std::string> lines = TransferLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 8), "AA110010");
    EXPECT_EQ(emulator->State().Load(0, 5, 0, 0xA1), std::nullopt); // no such card there
    EXPECT_EQ(LinkPort::MultiLayerTextCode(0x1700), 0xA0);
    EXPECT_EQ(LinkPort::MapITypeToTextCode(ATM_CARD_CAPABILITY, 0, 0, 0), 0xE0);
    EXPECT_EQ(LinkPort::MapITypeToTextCode(0x7FFE, 0, 0, 0), 0xFB);
}

TEST_F(StructureTransferTest, UploadRepliesThatDoNotMatchAreRefused) {
    std::vector<uint8_t> record(16, 0);
    // Nothing stored yet: the upload announces 0 bytes.
    EXPECT_EQ(HTGetStructure(ETH_FILL_PATTERN, 0, 0, 0, record.data(), 16, 0, 2, 0), -34);
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6};
    std::string good = BuildStructureRecord(RawTransferCard::kCode, bytes.data(), 6);
    std::string bad_sum = good;
    bad_sum.back() = bad_sum.back() == '0' ? '1' : '0';
    const struct {
        std::string reply;
        int32_t result;
    } cases[] = {
        {"EUL 00 02 00 " + good, 6},
        {"EUL 00 02 00 " + bad_sum, -7},                                     // checksum off
        {"EUL 00 03 00 " + good, -7},                                        // another slot
        {"EDL 00 02 00 " + good, -7},                                        // wrong keyword
        {"EUL 00 02 00 " + BuildStructureRecord(0x3D, bytes.data(), 6), -7}, // another code
        {"EUL 00 02 00 3C10007" + good.substr(7), -7},                       // length differs
    };
    for (const auto& c : cases) {
        emulator->SetReply("EUL", c.reply + "\r\n\r\n>>");
        card->handed = -1;
        EXPECT_EQ(HTGetStructure(ETH_FILL_PATTERN, 0, 0, 0, record.data(), 16, 0, 2, 0), c.result)
            << c.reply;
        EXPECT_EQ(card->handed, c.result > 0 ? 6 : -1) << c.reply;
    }
}

TEST_F(StructureTransferTest, StructuresNeedACardAndBaseDriversRefuse) {
    uint8_t record[16] = {};
    EXPECT_EQ(HTSetStructure(ETH_TRANSMIT, 0, 0, 0, record, 16, 0, 5, 0), -17);
    // Models whose family driver is not built answer with the base driver's refusal.
    CardDriver base(0, 9, CurrentLink(), CM_Omega_450);
    EXPECT_EQ(base.SetStructure(ETH_TRANSMIT, 0, 0, 0, record, 16, 0), -1001);
    EXPECT_EQ(base.GetStructure(ETH_TRANSMIT, 0, 0, 0, record, 16, 0), -1001);
    EXPECT_EQ(base.SetCommand(ETH_TRANSMIT, 0, 0, 0, nullptr, 0), -1001);
    EXPECT_EQ(base.GetStructureSize(ETH_TRANSMIT, 0, 0, 0), 0);
    EXPECT_EQ(HTGetStructure(BK_CARD_HARDWARE_INFO, 0, 0, 0, record, 16, 0, 0, 0), -34);
}

TEST_F(StructureTransferTest, TypeStringsAndModelNames) {
    char command[42] = {}, structure[36] = {};
    EXPECT_EQ(HTGetTypeStrings(4, 0, 0, 0, command, structure), 0);
    EXPECT_STREQ(command, "FR_PVC_DELETE_ALL");
    EXPECT_STREQ(structure, "0");
    EXPECT_EQ(HTGetTypeStrings(ETH_TRANSMIT, 0, 0, 0, command, structure), 0);
    EXPECT_STREQ(structure, "ETHTransmit");
    EXPECT_EQ(HTGetTypeStrings(0x7FFE, 0, 0, 0, command, structure), -5);
    char name[25] = {};
    EXPECT_EQ(HTGetCardModel(name, 0, 0, 0), CM_Eta_660);
    EXPECT_STREQ(name, "Eta-660");
    EXPECT_EQ(HTGetCardModel(name, 0, 9, 0), 0);
    EXPECT_STREQ(name, "No Card Present");
    char constant[40] = {};
    EXPECT_EQ(CurrentLink()->GetCardModelName(0, 3, 0, constant), 0);
    EXPECT_STREQ(constant, "CM_Beta_990");
}

// One download of 100 bytes and its upload, as the command log records them.
TEST_F(StructureTransferTest, DownloadAndUploadMatchTheGoldenLog) {
    const std::string log = ::testing::TempDir() + "transfer_" + std::to_string(getpid()) + ".log";
    std::remove(log.c_str());
    ASSERT_EQ(QVCommandLog(3, log.c_str()), 0);
    std::vector<uint8_t> sent(100);
    std::iota(sent.begin(), sent.end(), uint8_t{0x40});
    ASSERT_GE(HTSetStructure(ETH_FILL_PATTERN, 0, 0, 0, sent.data(), 100, 0, 2, 0), 0);
    std::vector<uint8_t> read(100);
    ASSERT_EQ(HTGetStructure(ETH_FILL_PATTERN, 0, 0, 0, read.data(), 100, 0, 2, 0), 100);
    EXPECT_EQ(read, sent);
    ASSERT_EQ(QVCommandLog(0, nullptr), 3); // the flags it replaced
    const std::string written = ReadWholeFile(log);
    std::remove(log.c_str());
    const std::string golden =
        ReadWholeFile(std::string(TBX_TEST_DATA_DIR) + "/structure_transfer.log");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
}

TEST_F(StructureTransferTest, DefaultsFillFromTheSampleFile) {
    ETHTransmit transmit{};
    // Without a defaults file the fill reports it.
    EXPECT_EQ(HTDefaultStructure(ETH_TRANSMIT, &transmit, sizeof transmit, 0, 0, 0), -36);
    const std::string sample = std::string(TBX_TEST_DATA_DIR) + "/../../catalogue/toolvane.dft";
    ASSERT_EQ(BKSetDefaultsFile(sample.c_str()), 0);
    EXPECT_EQ(HTDefaultStructure(ETH_TRANSMIT, &transmit, sizeof transmit, 0, 0, 0), 0);
    EXPECT_EQ(transmit.uiDataLength, 60);
    EXPECT_EQ(transmit.ulInterBurstGap, 10000u);
    EXPECT_EQ(HTDefaultStructure(0x7FFE, &transmit, sizeof transmit, 0, 0, 0), -5);
    EXPECT_EQ(HTDefaultStructure(ETH_TRANSMIT, &transmit, sizeof transmit, 0, 5, 0), -17);
}

} // namespace
