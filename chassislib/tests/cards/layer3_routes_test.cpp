// The iType rows of the layer-3 cards, one case per iType: record address, two-word block,
// host and card record sizes, the record type of a download header and the command that
// SetCommand sends without data.
#include "cards/layer3/layer3_records.h"
#include "cards/layer3/layer3_routes.h"
#include "cards/layer3/layer3_text_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace qvtbx {
namespace {

struct RouteCase {
    int32_t iType;
    int32_t host;
    int32_t card;
    const char* address;
    bool block;
    int32_t kind;
    int32_t record_type;
};

const RouteCase kCases[] = {
#include "layer3_route_cases.inc"
};

constexpr int32_t kArg2 = 5, kArg3 = 7, kArg4 = 9;
constexpr uint32_t kDataWord = 0x55;

RecordAddress Expected(const RouteCase& c) {
    const std::string text = c.address;
    if (text == "itself") {
        return {c.iType, kArg2, kArg3, kArg4};
    }
    std::istringstream in(text);
    int32_t parts[4] = {};
    for (int32_t& part : parts) {
        std::string word;
        in >> word;
        if (word == "iType2") {
            part = kArg2;
        } else if (word == "iType3") {
            part = kArg3;
        } else if (word == "iType4") {
            part = kArg4;
        } else if (word == "kind") {
            part = c.kind;
        } else if (word == "first") {
            part = static_cast<int32_t>(kDataWord); // "first data word"
        } else {
            part = static_cast<int32_t>(std::stoul(word, nullptr, 16));
        }
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

// The download header's record type: 0, the stream and extension codes, 24, 23 and 96 to 99 as
// the rows say, 1 for every other iType.
int32_t ExpectedRecordType(const RouteCase& c) {
    if (c.record_type >= 0) {
        return c.record_type;
    }
    switch (c.iType) {
    case 0x1075:
    case 0x1500:
    case 0x1510:
    case 0x1700:
        return 0;
    case 0x1062:
        return 21;
    case 0x1063:
        return 22;
    case 0x1064:
        return 20;
    case 0x106C:
        return 24;
    case 0x7101:
    case 0x7102:
        return 23;
    case 0x0060:
    case 0x0061:
    case 0x0062:
    case 0x0063:
        return 96 + (c.iType - 0x0060);
    default:
        return 1;
    }
}

// The DHCP statistics and host lists step by 24 and 36 card bytes when decoded; their card
// records are taken at that size everywhere.
const std::set<int32_t> kDecodedStep = {0x8704, 0x8705};

// iTypes whose command without data is not the generic line (checked on their own).
const std::set<int32_t> kOwnForms = {0x1802, 0x2015, 0x5217, 0x7004, 0x7006, 0x7007, 0x7008,
                                     0x7009, 0x700A, 0x700C, 0x700D, 0x700E, 0x7010, 0x7012,
                                     0x7013, 0x7015, 0x7021, 0x7024, 0x7032, 0x7033, 0x7042,
                                     0x7047, 0x7048, 0x7049, 0x709A};

std::string Hex(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(value));
    return text;
}

class Layer3RouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Layer3RouteTest, MapsSizesAndCommands) {
    const RouteCase& c = GetParam();
    SCOPED_TRACE(Hex(c.iType));
    const Layer3Route* route = FindLayer3Route(c.iType);
    ASSERT_NE(route, nullptr);

    RecordAddress address;
    uint32_t block[2] = {};
    const bool uses_block =
        MapLayer3IType(c.iType, kArg2, kArg3, kArg4, &kDataWord, &address, block);
    EXPECT_EQ(address, Expected(c));
    EXPECT_EQ(uses_block, c.block);
    if (uses_block) {
        EXPECT_EQ(block[0], static_cast<uint32_t>(kArg2));
        EXPECT_EQ(block[1], static_cast<uint32_t>(kArg3));
    }

    EXPECT_EQ(route->record_type, ExpectedRecordType(c));

    const Layer3CardFacts facts{'A', 120, 10, 0, 0};
    const int32_t host = Layer3HostSize(c.iType, kArg2, kArg3, kArg4);
    if (c.host == -2) {
        // A define or modify carries the host record of its kind; the modify-several iTypes
        // themselves have no size.
        const bool many = c.record_type == 1;
        EXPECT_EQ(host, many ? 0 : StreamKindHostSize(c.kind));
        EXPECT_GT(StreamKindHostSize(c.kind), 0);
    } else if (c.host >= 0) {
        EXPECT_EQ(host, c.host);
    }
    const int32_t card = Layer3CardSize(c.iType, kArg2, kArg3, kArg4, facts);
    if (kDecodedStep.count(c.iType) != 0) {
        EXPECT_EQ(card, c.card + 2);
    } else if (c.card >= 0) {
        EXPECT_EQ(card, c.card);
    }

    if (kOwnForms.count(c.iType) == 0) {
        const Layer3Command command =
            BuildLayer3Command(c.iType, kArg2, kArg3, address, nullptr, Layer3CommandFacts{});
        ASSERT_EQ(command.kind, Layer3Command::Kind::kText);
        ASSERT_EQ(command.tails.size(), 1u);
        EXPECT_TRUE(command.generic);
        EXPECT_EQ(command.tails[0], " " + Hex(address.cls) + " " + Hex(address.kind) + " " +
                                        Hex(address.item) + " " + Hex(address.index));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryIType, Layer3RouteTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RouteCase>& param) {
                             return "iType_" + Hex(param.param.iType);
                         });

TEST(Layer3Routes, EveryRowIsTested) {
    int32_t count = 0;
    const Layer3Route* routes = Layer3Routes(&count);
    std::set<int32_t> tested;
    for (const RouteCase& c : kCases) {
        tested.insert(c.iType);
    }
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(tested.count(routes[i].iType), 1u) << Hex(routes[i].iType);
    }
    EXPECT_EQ(static_cast<size_t>(count), tested.size());
}

TEST(Layer3Routes, CardDependentSizes) {
    const Layer3CardFacts a_new{'A', 118, 10, 0, 0};
    const Layer3CardFacts a_117{'A', 117, 10, 0, 0};
    const Layer3CardFacts a_old{'A', 116, 10, 0, 0};
    const Layer3CardFacts f_card{'F', 0, 23, 12, 0};
    const Layer3CardFacts g_card{'G', 0, 10, 0, 0};
    EXPECT_EQ(Layer3CardSize(0x1700, 0, 0, 0, a_new), 112);
    EXPECT_EQ(Layer3CardSize(0x1700, 0, 0, 0, a_117), 108);
    EXPECT_EQ(Layer3CardSize(0x1700, 0, 0, 0, f_card), 32);
    EXPECT_EQ(Layer3CardSize(0x1700, 0, 0, 0, g_card), -13);
    EXPECT_EQ(Layer3CardSize(0x99A2, 0, 0, 0, a_old), 1);
    EXPECT_EQ(Layer3CardSize(0x99A2, 0, 0, 0, a_117), 2);
    EXPECT_EQ(Layer3CardSize(0x99A1, 0, 0, 0, f_card), 2);
    EXPECT_EQ(Layer3CardSize(0x99A1, 0, 0, 0, g_card), -13);
    EXPECT_EQ(Layer3CardSize(0x3009, 0, 0, 0, f_card), 112);
    EXPECT_EQ(Layer3CardSize(0x8706, 0, 0, 0, f_card), 60);
    EXPECT_EQ(Layer3CardSize(0x8706, 0, 0, 0, a_new), 540);
    // Stream information takes the host record of the kind asked for.
    EXPECT_EQ(Layer3HostSize(0x1510, 0, 0, 0), 108);
    EXPECT_EQ(Layer3HostSize(0x1510, 14, 0, 0), 116);
    EXPECT_EQ(Layer3HostSize(0x1075, 29, 0, 0), 124);
    // Streams without a card encoding still have their host sizes.
    EXPECT_EQ(Layer3HostSize(0x1072, 0, 0, 0), 172);
    EXPECT_EQ(Layer3HostSize(0x10C8, 0, 0, 0), 148);
    EXPECT_EQ(Layer3HostSize(0x9999, 0, 0, 0), 0);
}

TEST(Layer3Routes, SizesByRecordAddress) {
    const Layer3CardFacts facts{'A', 120, 10, 0, 0};
    struct Case {
        RecordAddress address;
        int32_t host;
        int32_t card;
    };
    const Case cases[] = {
        {{0, 0x1510, 0xA, 7}, 112, 104},
        {{0, 0, 0xB, 0}, 4, 2},
        {{0, 0, 0xC, 0}, 44, 112},
        {{1, 3, 5, 3}, 16, 14},
        {{1, 0, 5, 0x3026}, 308, 100},
        {{1, 0, 0xC, 15}, 356, 100},
        {{1, 0, 7, 0}, 4, 2},
        {{1, 0, 9, 0}, 8, 8},
        {{0x10, 14, 0, 0}, 116, 104},
        {{0x13, 6, 0, 0}, 112, 104},
        {{0x51, 0, 0, 0}, 32788, 0},
        {{1, 0, 0x7022, 0}, 132, 132},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostSizeOfAddress(c.address), c.host)
            << Hex(c.address.cls) << " " << Hex(c.address.item);
        EXPECT_EQ(CardSizeOfAddress(c.address, facts), c.card)
            << Hex(c.address.cls) << " " << Hex(c.address.item);
    }
}

TEST(Layer3Routes, DhcpCountIsAtLeastOne) {
    RecordAddress address;
    uint32_t block[2] = {};
    for (const auto& [arg3, count] : {std::pair{0, 1u}, {1, 1u}, {5, 5u}}) {
        ASSERT_TRUE(MapLayer3IType(0x8704, 3, arg3, 0, nullptr, &address, block));
        EXPECT_EQ(block[0], 3u);
        EXPECT_EQ(block[1], count);
    }
}

TEST(Layer3Routes, CaptureDataIndexIsTheRecordsFirstWord) {
    const uint32_t record[4] = {0x1234, 0, 0, 0};
    RecordAddress address;
    uint32_t block[2] = {};
    MapLayer3IType(0x2005, 9, 0, 0, record, &address, block);
    EXPECT_EQ(address, (RecordAddress{1, 0, 1, 0x1234}));
}

} // namespace
} // namespace qvtbx
