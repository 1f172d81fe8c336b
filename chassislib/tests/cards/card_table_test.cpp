// The card table of a link, its card factory and forwarders, the card driver base with its
// refusals, and the port information table; against a link to the emulator's default chassis,
// whose hubs 1 to 3 are empty.
#include "api/structure_exports.h"
#include "cards/card_table.h"
#include "cards/port_info_table.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <cstring>
#include <memory>
#include <utility>

using namespace link_test;
using qvtbx::CardDriver;
using qvtbx::CardTable;
using qvtbx::PortInfoTable;

namespace {

TEST(PortInfoTable, CellsOutsideTheRangesAndEmptyCellsAreRefusedQuietly) {
    PortInfoTable table;
    uint32_t word = 7;
    int32_t model = 7;
    for (const auto& [hub, slot, port] : {std::tuple{4, 0, 0}, {0, 32, 0}, {0, 0, 16}}) {
        EXPECT_EQ(table.AllocatePort(hub, slot, port), 0);
        EXPECT_EQ(table.SetCardModel(1, hub, slot, port), 0);
        EXPECT_EQ(table.GetCardModel(&model, hub, slot, port), 0);
        EXPECT_EQ(model, 0);
    }
    EXPECT_EQ(table.GetPropertyWord(&word, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(word, 0u);
}

TEST(PortInfoTable, PropertyWordsByIndexAndTheFixedGigabitWord) {
    PortInfoTable table;
    ASSERT_EQ(table.AllocatePort(0, 1, 0), 1);
    table.SetCardModel(5, 0, 1, 0);
    EXPECT_EQ(table.SetPropertyWord(0x11, 1, 2, 0, 1, 0), 1);
    EXPECT_EQ(table.SetPropertyWord(0x22, 1, 1, 0, 1, 0), 0); // index not below the count
    uint32_t word = 99;
    EXPECT_EQ(table.GetPropertyWord(&word, 1, 1, 0, 1, 0), 0);
    EXPECT_EQ(word, 99u); // untouched
    EXPECT_EQ(table.GetPropertyWord(&word, 1, 2, 0, 1, 0), 1);
    EXPECT_EQ(word, 0x11u);
    // A second allocation leaves one zeroed record.
    ASSERT_EQ(table.AllocatePort(0, 1, 0), 1);
    int32_t model = -1;
    EXPECT_EQ(table.GetCardModel(&model, 0, 1, 0), 1);
    EXPECT_EQ(model, 0);
    // Model 31 stores its fixed word in word 0 whatever index and value are given.
    table.SetCardModel(CM_Omega_460A, 0, 1, 0);
    EXPECT_EQ(table.SetPropertyWord(0x1234, 1, 2, 0, 1, 0), 1);
    table.GetPropertyWord(&word, 0, 2, 0, 1, 0);
    EXPECT_EQ(word, 0x100B0234u);
    table.GetPropertyWord(&word, 1, 2, 0, 1, 0);
    EXPECT_EQ(word, 0u);
    // Each gigabit model has its own fixed word.
    const std::pair<int32_t, uint32_t> kFixed[] = {
        {CM_Omega_450, 0x100F0204u}, {CM_Omega_460A, 0x100B0234u}, {CM_Omega_460B, 0x100B0236u}};
    for (const auto& [fixed_model, fixed_word] : kFixed) {
        table.SetCardModel(fixed_model, 0, 1, 0);
        EXPECT_EQ(table.SetPropertyWord(0x1234, 0, 2, 0, 1, 0), 1);
        table.GetPropertyWord(&word, 0, 2, 0, 1, 0);
        EXPECT_EQ(word, fixed_word) << fixed_model;
    }
    EXPECT_EQ(table.FreePort(0, 1, 0), 1);
    EXPECT_EQ(table.HasPort(0, 1, 0), 0);
}

class CardTableTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        ASSERT_EQ(Link(), 1);
        link = qvtbx::CurrentLink();
        cards = &link->Cards();
    }
    qvtbx::LinkPort* link = nullptr;
    CardTable* cards = nullptr;
};

TEST_F(CardTableTest, FactoryRefusesPlacesAndModelsWithoutADriverClass) {
    const int32_t before = cards->CardCount();
    EXPECT_EQ(cards->AddCard(1, 4, 0), -5);
    EXPECT_EQ(cards->AddCard(1, 1, 32), -5);
    for (int32_t code : {9, 13, 29, 33, 39, 46, 0, 75, -1}) {
        EXPECT_EQ(cards->AddCard(code, 1, 0), -17) << code;
    }
    EXPECT_EQ(cards->AddCard(1, 1, 0), 1);
    EXPECT_EQ(cards->AddCard(1, 1, 0), -17);
    EXPECT_EQ(cards->CardCount(), before + 1);
    EXPECT_EQ(cards->HubHasCards(1), 1);
    EXPECT_EQ(cards->HubHasCards(4), 0);
    EXPECT_EQ(cards->RemoveCard(1, 0), 1);
    EXPECT_EQ(cards->RemoveCard(1, 0), -17);
    EXPECT_EQ(cards->HubHasCards(1), 0);
}

TEST_F(CardTableTest, AHubHoldsAtMost32Cards) {
    for (int32_t slot = 0; slot < 32; ++slot) {
        ASSERT_EQ(cards->AddCard(1, 2, slot), 1);
    }
    EXPECT_EQ(cards->HubCardCount(2), 32);
    EXPECT_EQ(cards->AddCard(1, 2, 0), -1);
    // Removing the first, a middle and the last card keeps the counts consistent.
    EXPECT_EQ(cards->RemoveCard(2, 0), 1);
    EXPECT_EQ(cards->RemoveCard(2, 15), 1);
    EXPECT_EQ(cards->RemoveCard(2, 31), 1);
    EXPECT_EQ(cards->HubCardCount(2), 29);
    EXPECT_EQ(cards->AddCard(1, 2, 15), 1);
    ASSERT_NE(cards->FindCard(2, 15), nullptr);
    EXPECT_EQ(cards->FindCard(2, 0), nullptr);
}

TEST_F(CardTableTest, ForwardersWithoutACardAnswerTheirNoneValue) {
    EXPECT_EQ(cards->GetPortTypeChar(3, 0, 0), 'N');
    EXPECT_EQ(cards->GetPortProperty(3, 0, 0), 0);
    EXPECT_EQ(cards->SetPortProperty(3, 0, 0, 1), -5);
    EXPECT_EQ(cards->GetCardModel(3, 0), 0);
    EXPECT_EQ(cards->GetCardType(3, 0), 0);
    EXPECT_EQ(cards->GetPortCount(3, 0), -17);
    EXPECT_EQ(cards->GetCardStatus(3, 0), -5);
    EXPECT_EQ(cards->GetPortSpeed(3, 0, 0), -5);
    EXPECT_EQ(cards->GetTriggerState(3, 0, 0), -5);
    EXPECT_EQ(cards->GetLatencyMode(3, 0, 0), -5);
    EXPECT_EQ(cards->GetMinGapIncrement(3, 0, 0), -5);
}

TEST_F(CardTableTest, DriverBaseKeepsPerPortTablesAndRefusesStructures) {
    // The base driver itself, for a model of four ports.
    ASSERT_EQ(cards->AddDriver(std::make_unique<CardDriver>(1, 3, link, CM_Lambda_620A)), 1);
    CardDriver& card = *cards->FindCard(1, 3);
    EXPECT_EQ(card.GetPortCount(), 4);
    EXPECT_EQ(card.GetCardType(), CT_WAN_FRAME_RELAY);
    EXPECT_EQ(cards->GetPortTypeChar(1, 3, 3), 'W');
    EXPECT_EQ(cards->GetPortTypeChar(1, 3, 4), 'N');
    EXPECT_EQ(cards->GetPortSpeed(1, 3, 0), -1);
    EXPECT_EQ(cards->SetPortSpeed(1, 3, 0, qvtbx::kSpeed100Mhz), 1);
    EXPECT_EQ(cards->GetPortSpeed(1, 3, 0), 8);
    EXPECT_EQ(cards->SetPortSpeed(1, 3, 4, 8), -5); // port equal to the port count
    EXPECT_EQ(cards->SetTriggerState(1, 3, 2, 0x30), 1);
    EXPECT_EQ(cards->GetTriggerState(1, 3, 2), 0x30);
    EXPECT_EQ(cards->GetPortHalfDuplex(1, 3, 4), -5);
    uint8_t record[32] = {};
    EXPECT_EQ(card.SetStructure(1, 0, 0, 0, record, 4, 0), -1001);
    EXPECT_EQ(card.GetStructure(1, 0, 0, 0, record, 4, 0), -1001);
    EXPECT_EQ(card.SetCommand(1, 0, 0, 0, nullptr, 0), -1001);
    EXPECT_EQ(card.GetStructureSize(1, 0, 0, 0), 0);
    EXPECT_EQ(card.Run(0, 0), -13);
    EXPECT_EQ(cards->GetMinAcceptableLength(1, 3, 0), -1001);
    // The card reported no version: -1001, and -5 for a null record.
    int32_t version[5] = {};
    EXPECT_EQ(card.GetVersionInfo(version), -1001);
    EXPECT_EQ(card.GetVersionInfo(nullptr), -5);
    // Retagging changes the model code and keeps the driver.
    cards->SetCardModel(1, 3, 44);
    EXPECT_EQ(cards->GetCardModel(1, 3), 44);
    EXPECT_EQ(cards->FindCard(1, 3), &card);
}

TEST_F(CardTableTest, PortLookupsReadThePortInformationTable) {
    EXPECT_EQ(link->PortType(0, 0, 0), CT_FASTX);
    EXPECT_EQ(link->PortType(0, 9, 0), 0);
    char letter = 0;
    EXPECT_EQ(link->PortTypeChar(&letter, 0, 2, 0), 0);
    EXPECT_EQ(letter, 'G');
    EXPECT_EQ(link->PortTypeChar(&letter, 0, 9, 0), -17);
    EXPECT_EQ(letter, 'N');
    uint32_t word = 0;
    EXPECT_EQ(link->PortProperty(&word, 0, 1, 0), CT_FASTX);
    EXPECT_EQ(word, 0x100u);
    EXPECT_EQ(link->PortAttribute(9, 0, 1, 0), 1); // bit 8
    EXPECT_EQ(link->PortAttribute(8, 0, 1, 0), 0);
    EXPECT_EQ(link->PortAttribute(41, 0, 1, 0), 0); // word 1 stays 0 on a text link
    EXPECT_EQ(link->PortAttribute(0, 0, 1, 0), 0);
    char letters[320] = {};
    EXPECT_EQ(link->GetHubSlotPorts(letters), 0);
    EXPECT_EQ(std::string(letters, 16), "FNNNFNNNGNNNANNN");
    int32_t version[5] = {};
    EXPECT_EQ(link->GetCardFWVersionRecord(version, 0, 9, 0), -5);
    EXPECT_EQ(link->GetCardFWVersionRecord(version, 0, 3, 0), -1001); // no version reported
    EXPECT_EQ(link->GetCardFWVersionRecord(version, 0, 0, 0), 0);     // "VER" answered 315
    EXPECT_EQ((std::vector<int32_t>(version, version + 4)), (std::vector<int32_t>{3, 7, 89, 0}));
    // The 24-byte form: the low halves of the format word and three version numbers, then 16
    // zero bytes.
    uint8_t record[24];
    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(link->Cards().FindCard(0, 0)->GetVersionRecord(record), 0);
    const uint16_t words[4] = {3, 7, 89, 0};
    EXPECT_EQ(std::memcmp(record, words, sizeof words), 0);
    EXPECT_EQ(std::vector<uint8_t>(record + 8, record + 24), std::vector<uint8_t>(16, 0));
}

TEST(CardDriverHelpers, StreamKindsVlanTagsAndLimits) {
    EXPECT_EQ(CardDriver::IsEmptyStreamDefinition(BK_DEFINE_IP_STREAM, nullptr, 0), 1);
    EXPECT_EQ(CardDriver::IsEmptyStreamDefinition(BK_MOD_IP_STREAM, nullptr, 0), 0);
    EXPECT_EQ(CardDriver::IsEmptyStreamDefinition(BK_DEFINE_TARNBOX_128_STREAM, nullptr, 0), 1);
    EXPECT_EQ(CardDriver::IsEmptyStreamDefinition(BK_MOD_TARNBOX_128_STREAM, nullptr, 0), 0);
    int32_t data = 0;
    EXPECT_EQ(CardDriver::IsEmptyStreamDefinition(BK_DEFINE_IP_STREAM, &data, 4), 0);
    const struct {
        int32_t iType;
        int32_t kind;
    } kinds[] = {{0x1000, 0}, {0x1072, 1}, {0x1032, 2}, {0x1039, 3},
                 {0x1010, 4}, {0x1050, 6}, {0x500B, 7}, {0x9A1F, 4}};
    for (const auto& k : kinds) {
        EXPECT_EQ(CardDriver::GetStreamOperationKind(k.iType), k.kind) << k.iType;
    }
    EXPECT_EQ(qvtbx::PackVlanTag(7, 1, 0xFFF), 0xFFFF);
    EXPECT_EQ(qvtbx::PackVlanTag(8, 2, 0x1000), 0x0000);
    uint16_t a = 0, b = 0;
    qvtbx::SelectTransferLengths(0, 5, 1, 2, &a, &b);
    EXPECT_EQ(a * 10 + b, 5);
    qvtbx::SelectTransferLengths(0, 0, 1, 2, &a, &b);
    EXPECT_EQ(a * 10 + b, 12);
}

} // namespace
