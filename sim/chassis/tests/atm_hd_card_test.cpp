// The emulator's high-density ATM cards: which slots hold them, VC deletion by index range, VC
// array changes that skip absent VCs, and the bodies and values the card refuses.
#include "cards/atm_hd/atm_hd_card.h"
#include "cards/big_endian.h"

#include <gtest/gtest.h>

#include <string>

using namespace chassis_sim;

namespace {

using Bytes = AtmHdCardSim::Bytes;

constexpr PortAddress kPort{0, 3, 1};

Bytes VcBody(uint16_t index) {
    Bytes body(80);
    PutBE16(body, 0, index);
    body[4] = 1;  // transmit enabled
    body[7] = 1;  // VPI
    body[9] = 32; // VCI
    return body;
}

Bytes Answer(AtmHdCardSim& card, uint16_t code, const Bytes& body, bool& error) {
    error = false;
    auto answer = card.Answer(kPort, code, body, error);
    EXPECT_TRUE(answer.has_value()) << std::hex << code;
    return answer.value_or(Bytes{});
}

TEST(AtmHdCardSim, SlotsAreFoundByCardId) {
    std::string error;
    const auto config = ParseChassisConfig(R"(controller TBX-50CC
tbx50-card 3 301E 2 0 0 0 Iota-570A
tbx50-card 4 5005 2 0 0 0 Chi-890A
)",
                                           error);
    ASSERT_TRUE(config.has_value()) << error;
    EXPECT_TRUE(IsAtmHdSlot(*config, 3));
    EXPECT_FALSE(IsAtmHdSlot(*config, 4));
    EXPECT_FALSE(IsAtmHdSlot(*config, 5));
}

TEST(AtmHdCardSim, DeletionTakesARangeOfIndexes) {
    AtmHdCardSim card;
    bool error = false;
    for (int32_t index : {1, 2, 3, 9}) {
        Answer(card, 0x4004, VcBody(static_cast<uint16_t>(index)), error);
        ASSERT_FALSE(error);
    }
    Bytes remove(80);
    PutBE16(remove, 0, 2);
    PutBE16(remove, 2, 3);
    Answer(card, 0x4004, remove, error);
    EXPECT_EQ(card.View(kPort).vcs.size(), 2u);
    // A last index below the first deletes the first alone.
    PutBE16(remove, 0, 9);
    PutBE16(remove, 2, 0);
    Answer(card, 0x4004, remove, error);
    EXPECT_EQ(card.View(kPort).vcs.size(), 1u);
    Answer(card, 0x4005, Bytes{0, 9}, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(Answer(card, 0x4005, Bytes{0, 1}, error), VcBody(1));
}

TEST(AtmHdCardSim, ArrayChangesOneFieldOfThePresentVcs) {
    AtmHdCardSim card;
    bool error = false;
    Answer(card, 0x4004, VcBody(4), error);
    Bytes change(32 + 8);
    PutBE32(change, 0, 3); // VCs 3 and 4: 3 is absent
    PutBE32(change, 4, 2);
    PutBE32(change, 8, 4); // peak cell rate
    PutBE32(change, 32, 111);
    PutBE32(change, 36, 222);
    Answer(card, 0x400E, change, error);
    EXPECT_FALSE(error);
    const auto view = card.View(kPort);
    ASSERT_EQ(view.vcs.size(), 1u);
    EXPECT_EQ(GetBE32(view.vcs.at(4), 16), 222u);

    PutBE32(change, 8, 10); // no such field
    Answer(card, 0x400E, change, error);
    EXPECT_TRUE(error);
    PutBE32(change, 8, 4);
    change.pop_back(); // shorter than its count
    Answer(card, 0x400E, change, error);
    EXPECT_TRUE(error);
}

TEST(AtmHdCardSim, RefusedBodiesAndValues) {
    AtmHdCardSim card;
    bool error = false;
    Answer(card, 0x4000, Bytes(63), error);
    EXPECT_TRUE(error);
    Answer(card, 0x4004, Bytes(79), error);
    EXPECT_TRUE(error);
    Bytes beyond = VcBody(0);
    PutBE16(beyond, 0, 8192);
    Answer(card, 0x4004, beyond, error);
    EXPECT_TRUE(error);
    Answer(card, 0x0726, Bytes{0, 1}, error); // the card takes 2 and 4 only
    EXPECT_TRUE(error);
    Answer(card, 0x0726, Bytes{0, 4}, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(card.View(kPort).speed, 4);
    Answer(card, 0x1058, Bytes(23), error);
    EXPECT_TRUE(error);
    // Codes of the card's processor are left to it.
    EXPECT_FALSE(card.Answer(kPort, 0x0830, Bytes{}, error).has_value());
}

} // namespace
