#include "flow_editor/header_templates.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace wickmere::flow_editor;
using Bytes = std::vector<uint8_t>;

template <typename Template> Bytes Built(const Template& t, size_t count) {
    std::array<uint8_t, 64> block{};
    EXPECT_TRUE(t.BuildHeader(block.data(), block.size()));
    EXPECT_EQ(block[count], 0); // the bytes after the header stay zero
    return Bytes(block.begin(), block.begin() + std::ptrdiff_t(count));
}

TEST(HeaderTemplates, DefaultsAndEditedFields) {
    EXPECT_EQ(Built(EthernetTemplate{}, 14),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0x08, 0x00}));
    EXPECT_EQ(Built(LlcSnapTemplate{}, 22),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,    0,
                     1,    0x00, 0x40, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00}));
    EthernetTemplate ethernet;
    ethernet.type = "";
    ethernet.source = "0A0B"; // a short MAC text: zero bytes for the missing pairs
    EXPECT_EQ(Built(ethernet, 14),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x0B, 0, 0, 0, 0, 0, 0}));
    for (const auto& [oui, bytes] :
         {std::pair{"123456", Bytes{0x12, 0x34, 0x56}}, std::pair{"1", Bytes{0, 0, 1}}}) {
        LlcSnapTemplate llc;
        llc.oui = oui;
        const Bytes header = Built(llc, 22);
        EXPECT_EQ(Bytes(header.begin() + 17, header.begin() + 20), bytes) << oui;
    }
}

TEST(HeaderTemplates, PppLineFollowsTheProtocol) {
    EXPECT_EQ(Built(PppTemplate{}, 4), (Bytes{0xFF, 0x03, 0x00, 0x21}));
    PppTemplate ppp;
    ppp.SetProtocol("57");
    EXPECT_EQ(ppp.standard, "FF030057");
    EXPECT_EQ(Built(ppp, 4), (Bytes{0xFF, 0x03, 0x00, 0x57}));
    ppp.SetProtocol("C021");
    EXPECT_EQ(ppp.standard, "FF03C021");
    ppp.SetProtocol("");
    EXPECT_EQ(ppp.standard, "FF030000");
    ppp.choice = 1;
    EXPECT_EQ(Built(ppp, 4), (Bytes{0x0F, 0x00, 0x08, 0x00}));
}

TEST(HeaderTemplates, TooSmallBlocksAreLeftAlone) {
    std::array<uint8_t, 21> block{};
    EXPECT_FALSE(LlcSnapTemplate{}.BuildHeader(block.data(), block.size()));
    EXPECT_FALSE(EthernetTemplate{}.BuildHeader(block.data(), 13));
    EXPECT_FALSE(PppTemplate{}.BuildHeader(nullptr, 64));
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(FilterMacText("aB-G1"), "0B-01");
    EXPECT_EQ(TruncateAtNonHex("12G4"), "12");
}

} // namespace
