// The later text-protocol gigabit cards: their own structure group (MII, speed, protocol
// parameters, extended counters), the refusals of what they do not take, and their reset.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "cards/gigabit/gigabit_b_structures.h"
#include "cards/gigabit/gigabit_models.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/fst_structs.h"
#include "gigabit_test_support.h"
#include "link/link_port.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;
using Bytes = std::vector<uint8_t>;

constexpr char kChassis[] = R"(
controller TBX-40CC
hubs 1
slots 20
card 0 2 G Omega-450 00000000
card 0 4 G Omega-450 00000000 00002000
card 0 5 G Omega-450 00000000 00006000
)";

// A card whose text sends are recorded on their way to the emulator.
template <typename Model> class Recording : public Model {
public:
    using Model::Model;
    int32_t SendStructureText(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              const void* data, int32_t length, int32_t port) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        sent.push_back({iType1, Bytes(bytes, bytes + length)});
        return Model::SendStructureText(iType1, iType2, iType3, iType4, data, length, port);
    }
    std::vector<std::pair<int32_t, Bytes>> sent;
};

class GigabitCardBTest : public gigabit_test::GigabitEmulatorTest {
protected:
    void SetUp() override {
        StartChassis(kChassis);
        a = Install<Omega460ACard>(CM_Omega_460A);
    }
    // Lists a card of the model at hub 0, slot 2 in place of the one discovery made, so that
    // the link's uploads and decodes go to it.
    template <typename Model> Recording<Model>* Install(int32_t model) {
        CardTable& cards = CurrentLink()->Cards();
        cards.RemoveCard(0, 2);
        auto card = std::make_unique<Recording<Model>>(0, 2, CurrentLink(), model);
        Recording<Model>* listed = card.get();
        EXPECT_EQ(cards.AddDriver(std::move(card)), 1);
        listed->sent.clear();
        return listed;
    }
    // The listed card: installing one removes the other.
    Recording<Omega460BCard>* b = nullptr;
    Recording<Omega460ACard>* a = nullptr;
};

TEST_F(GigabitCardBTest, ClassificationAndTheModelWords) {
    EXPECT_EQ(a->ClassifyIType(ETH_WRITE_MII), 5);
    EXPECT_EQ(a->ClassifyIType(GIG_STRUC_TX), 2);
    EXPECT_EQ(a->ClassifyIType(0x9074), 2);
    EXPECT_EQ(a->ClassifyIType(GIG_STRUC_MAC_CONFIG), 0);
    EXPECT_EQ(a->ClassifyIType(GIG_STRUC_CAP_INFO_REQUEST), 0);
    EXPECT_EQ(a->GetStructureSize(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0), 128);
    EXPECT_EQ(a->GetStructureSize(GIG_STRUC_AFN_CONFIG, 0, 0, 0), 0);
    EXPECT_EQ(a->MapITypeToTextCode(FST_PROTOCOL_PARAMETER_INFO, 0, 0, 0), 151);
    uint16_t code = 0;
    EXPECT_EQ(a->MapITypeToMessage(GIG_STRUC_TX, 0, 0, 0, &code), -1001);
    EXPECT_EQ(a->SetPortProperty(0, 1), 1);
    EXPECT_EQ(a->GetPortProperty(0), 0x100b0234);
    b = Install<Omega460BCard>(CM_Omega_460B);
    EXPECT_EQ(b->SetPortProperty(0, 1), 1);
    EXPECT_EQ(b->GetPortProperty(0), 0x100b0236);
    b->SetCardFlags(7);
    EXPECT_EQ(b->GetCardFlags(), 0x100b0236u);
}

// Discovery turns an "Omega-450" whose status word has 0x2000 into model 31 and one with 0x2000
// and 0x4000 into model 37; the factory gives each its own class, which reads the card's image
// versions at once and answers the model's property word for every port.
TEST_F(GigabitCardBTest, DiscoveryMakesTheLaterModelsTheirOwnDrivers) {
    CardTable& cards = CurrentLink()->Cards();
    EXPECT_EQ(cards.GetCardModel(0, 4), CM_Omega_460A);
    EXPECT_EQ(cards.GetCardModel(0, 5), CM_Omega_460B);
    auto* model_a = dynamic_cast<Omega460ACard*>(cards.GetCard(0, 4));
    auto* model_b = dynamic_cast<Omega460BCard*>(cards.GetCard(0, 5));
    ASSERT_NE(model_a, nullptr);
    ASSERT_NE(model_b, nullptr);
    EXPECT_EQ(dynamic_cast<Omega460BCard*>(cards.GetCard(0, 4)), nullptr);
    EXPECT_EQ(cards.GetPortProperty(0, 4, 0), 0x100b0234);
    EXPECT_EQ(cards.GetPortProperty(0, 5, 0), 0x100b0236);
    int32_t versions[9] = {};
    EXPECT_EQ(model_a->GetImageVersionWords(versions), 9);
    EXPECT_EQ(model_b->GetImageVersionWords(versions), 9);
    // The B model's ports run at 100 Mb/s when the status word says so.
    EXPECT_EQ(HTSetSpeed(8, 0, 5, 0), 0);
    EXPECT_EQ(emulator->State().Load(0, 5, 0, 27), (Bytes{0, 0, 0xFF, 0xFF, 0, 100}));
    EXPECT_EQ(HTSetStructure(GIG_STRUC_MAC_CONFIG, 0, 0, 0, nullptr, 0, 0, 4, 0), -1001);
}

TEST_F(GigabitCardBTest, UnsupportedStructuresAndCommandsAreRefused) {
    GIGMacConfig mac{};
    EXPECT_EQ(a->SetStructure(GIG_STRUC_MAC_CONFIG, 0, 0, 0, &mac, sizeof mac, 0), -1001);
    EXPECT_EQ(a->SetCommand(GIG_STRUC_DEBUG_DISPLAY, 0, 0, 0, nullptr, 0), -1001);
    EXPECT_TRUE(a->sent.empty() || a->sent.back().first == GIG_STRUC_MAC_CONFIG);
    int32_t mode = 0;
    EXPECT_EQ(a->HandleHTCommand(0, kHtDuplexMode, &mode, nullptr, nullptr), -1001);
    EXPECT_EQ(a->HandleHTCommand(0, kHtScheduleMode, &mode, nullptr, nullptr), -1001);
}

TEST_F(GigabitCardBTest, SpeedSettingOfTheBModel) {
    int32_t speed = 8;
    EXPECT_EQ(a->HandleHTCommand(0, kHtSetSpeed, &speed, nullptr, nullptr), 0);
    EXPECT_TRUE(a->sent.empty());
    b = Install<Omega460BCard>(CM_Omega_460B);
    EXPECT_EQ(b->HandleHTCommand(0, kHtSetSpeed, &speed, nullptr, nullptr), 0);
    ASSERT_FALSE(b->sent.empty());
    EXPECT_EQ(b->sent.back().first, ETH_SET_SPEED);
    EXPECT_EQ(b->sent.back().second, (Bytes{0, 0, 0xFF, 0xFF, 0, 100}));
    EXPECT_EQ(emulator->State().Load(0, 2, 0, 27), (Bytes{0, 0, 0xFF, 0xFF, 0, 100}));
    speed = 2;
    EXPECT_EQ(b->HandleHTCommand(0, kHtSetSpeed, &speed, nullptr, nullptr), -5);
}

TEST_F(GigabitCardBTest, MiiWritesAreCommittedAndReadBack) {
    b = Install<Omega460BCard>(CM_Omega_460B);
    int32_t address = 1, reg = 4, value = 0x01E1;
    EXPECT_EQ(b->HandleHTCommand(0, kHtWriteMii, &address, &reg, &value), 0);
    EXPECT_EQ(b->CommitPortSettings(0), 0);
    EXPECT_EQ(b->sent.back().first, ETH_WRITE_MII);
    EXPECT_EQ(b->sent.back().second, (Bytes{0, 1, 0, 4, 0x01, 0xE1}));
    uint16_t read = 0;
    EXPECT_EQ(b->HandleHTCommand(0, kHtReadMii, &address, &reg, &read), 0);
    EXPECT_EQ(read, 0x01E1);
    // Address and register of the read come from the arguments when either is given.
    ETHMII mii{7, 7, 0};
    EXPECT_EQ(b->GetStructure(ETH_READ_MII_INFO, 1, 0, 0, &mii, sizeof mii, 0), 6);
    EXPECT_EQ(b->sent.back().second, (Bytes{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(mii.uiValue, 0x1140);
    int32_t found = 0;
    uint16_t control = 0;
    EXPECT_EQ(b->FindMiiAddress(&found, &control, 0), 6);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(control, 0x1140);
}

TEST_F(GigabitCardBTest, ResetClearsAndTurnsTheProtocolResponsesOff) {
    // The port's protocol parameters as the card holds them: responses and ARP on.
    Bytes kept(48, 0);
    kept[0] = 0x00;
    kept[6] = 0x02;
    kept[35] = 1;  // responses
    kept[43] = 30; // ARP period
    emulator->State().Store(0, 2, 0, 23, kept);
    int32_t mode = 1;
    EXPECT_EQ(a->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    const auto sent = emulator->State().Load(0, 2, 0, 23);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->size(), 48u);
    EXPECT_EQ((*sent)[6], 0x02); // addresses kept
    EXPECT_EQ((*sent)[35], 0);
    EXPECT_EQ((*sent)[43], 0);
    EXPECT_EQ(a->Shadow(0)->transmitPending, 1);
    EXPECT_EQ(a->CommitPortSettings(0), 0);
}

TEST(GigabitBStructures, OwnBodiesAndReplies) {
    FSTProtocolParameters parameters{};
    parameters.ucDstMAC[0] = 0xAA;
    parameters.ucDefaultGateway[3] = 0x0B;
    parameters.ulPINGPeriod = 0x01020304;
    parameters.ucIPChecksumEnable = 1;
    Bytes body;
    gig_b::EncodeOwn(FST_PROTOCOL_PARAMETERS, 0, 0, &parameters, sizeof parameters, body);
    ASSERT_EQ(body.size(), 48u);
    EXPECT_EQ(body[0], 0xAA);
    EXPECT_EQ(body[31], 0x0B);
    EXPECT_EQ(Bytes(body.begin() + 44, body.end()), (Bytes{1, 2, 3, 4}));
    int32_t speed = 64;
    gig_b::EncodeOwn(ETH_SET_SPEED, 0, 0, &speed, 4, body);
    EXPECT_EQ(body, (Bytes{0, 0, 0xFF, 0xFF, 0x03, 0xE8}));
    speed = 256;
    gig_b::EncodeOwn(ETH_SET_SPEED, 0, 0, &speed, 4, body);
    EXPECT_TRUE(body.empty());

    FSTProtocolParameters back{};
    back.ucIPChecksumErrorEnable = 1;
    Bytes reply(48, 0);
    reply[0] = 0xAA;
    reply[47] = 9;
    EXPECT_EQ(gig_b::DecodeOwn(FST_PROTOCOL_PARAMETER_INFO, reply.data(), 48, &back, 52, 48), 52);
    EXPECT_EQ(back.ucDstMAC[0], 0xAA);
    EXPECT_EQ(back.ulPINGPeriod, 9u);
    EXPECT_EQ(back.ucIPChecksumErrorEnable, 0);
    EXPECT_EQ(gig_b::DecodeOwn(FST_PROTOCOL_PARAMETER_INFO, reply.data(), 48, &back, 52, 52), 0);

    // Extended counters: seven 64-bit counters from the reply words at 12 to 52.
    Bytes counters(96, 0);
    for (size_t word = 3; word <= 13; ++word) {
        counters[4 * word + 3] = static_cast<uint8_t>(word * 4); // each word holds its offset
    }
    uint32_t record[32];
    std::memset(record, 0xEE, sizeof record);
    EXPECT_EQ(gig_b::DecodeOwn(ETH_EXTENDED_COUNTER_INFO, counters.data(), 96, record, 128, 96),
              128);
    const uint32_t expected[14] = {0, 44, 0, 48, 0, 52, 20, 24, 16, 12, 28, 40, 32, 36};
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(record[i], expected[i]) << i;
    }
    EXPECT_EQ(record[31], 0u);
    EXPECT_EQ(gig_b::DecodeOwn(ETH_EXTENDED_COUNTER_INFO, counters.data(), 40, record, 128, 96), 0);
    // The last word read ends at byte 56: a reply one byte shorter is refused.
    EXPECT_EQ(gig_b::DecodeOwn(ETH_EXTENDED_COUNTER_INFO, counters.data(), 55, record, 128, 96), 0);
    EXPECT_EQ(gig_b::DecodeOwn(ETH_EXTENDED_COUNTER_INFO, counters.data(), 56, record, 128, 96),
              128);
}

} // namespace
