// The emulator's fibre-channel cards: the name table built from blocks and read back block by
// block, set-ups kept and given back, the interoperability mode of the fabric set-up after its
// head, and bodies of the wrong length refused.
#include "cards/fibre/fibre_card.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

using Bytes = FibreCardSim::Bytes;
constexpr PortAddress kPort{0, 2, 1};

uint32_t Word(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

void PutWord(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// A name block whose names carry their table index + 1 in the name's low word.
Bytes Block(uint32_t continued, uint32_t first, uint32_t count) {
    Bytes block(1028);
    PutWord(block, 0, continued);
    PutWord(block, 4, first);
    PutWord(block, 8, count);
    for (uint32_t k = 0; k < count; ++k) {
        PutWord(block, 28 + 20 * k + 4, first + k + 1);
    }
    return block;
}

TEST(FibreCardSim, NameTableIsBuiltFromBlocksAndReadBackFromAnIndex) {
    FibreCardSim cards;
    bool error = false;
    ASSERT_TRUE(cards.Answer(kPort, 0x7103, Block(0, 0, 50), error).has_value());
    ASSERT_TRUE(cards.Answer(kPort, 0x7103, Block(1, 50, 20), error).has_value());
    EXPECT_FALSE(error);
    EXPECT_EQ(cards.Names(kPort).size(), 70u);

    // Asked for 50 from index 40: the ten of the first block and twenty of the second.
    const Bytes reply = *cards.Answer(kPort, 0x7104, Block(0, 40, 50), error);
    ASSERT_EQ(reply.size(), 1028u);
    EXPECT_EQ(Word(reply, 8), 30u);
    EXPECT_EQ(Word(reply, 28 + 4), 41u);
    EXPECT_EQ(Word(reply, 28 + 29 * 20 + 4), 70u);
    EXPECT_EQ(Word(*cards.Answer(kPort, 0x7110, {}, error), 0), 70u);

    // A new table starts with a block that does not continue.
    cards.Answer(kPort, 0x7103, Block(0, 0, 3), error);
    EXPECT_EQ(cards.Names(kPort).size(), 3u);
    // A block of more than 50 names or of the wrong length is refused.
    Bytes too_many = Block(1, 3, 50);
    PutWord(too_many, 8, 51);
    cards.Answer(kPort, 0x7103, too_many, error);
    EXPECT_TRUE(error);
    error = false;
    cards.Answer(kPort, 0x7103, Bytes(100), error);
    EXPECT_TRUE(error);
}

TEST(FibreCardSim, SetUpsAreKeptAndGivenBack) {
    FibreCardSim cards;
    bool error = false;
    Bytes config(57, 0);
    config[1] = 1;
    cards.Answer(kPort, 0x7101, config, error);
    EXPECT_EQ(*cards.Answer(kPort, 0x7102, {}, error), config);
    EXPECT_EQ(cards.Answer(kPort, 0x7125, {}, error)->size(), 8u); // nothing set yet

    Bytes fspf(92, 0);
    fspf[19] = 1;
    fspf[91] = 0x7E;
    cards.Answer(kPort, 0xC901, fspf, error);
    const Bytes back = *cards.Answer(kPort, 0xC902, {}, error);
    ASSERT_EQ(back.size(), 93u);
    EXPECT_EQ(back[28], 1);
    EXPECT_EQ(back[92], 0x7E);

    // A table read carries the request; before any set-up the card answers it back.
    const Bytes request(72, 0x11);
    EXPECT_EQ(*cards.Answer(kPort, 0xC908, request, error), request);
    EXPECT_FALSE(error);
    cards.Answer(kPort, 0x7122, Bytes(7), error);
    EXPECT_TRUE(error);

    // A reply set by a test stands for the card's own.
    cards.SetReadReply(kPort, 0x7105, Bytes(10, 0x22));
    EXPECT_EQ(*cards.Answer(kPort, 0x7105, {}, error), Bytes(10, 0x22));
    // Codes the card does not answer itself are left to the other cards.
    EXPECT_FALSE(cards.Answer(kPort, 0x0210, {}, error).has_value());
}

} // namespace
