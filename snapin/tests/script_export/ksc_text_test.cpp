// The script writers' text services: banners, the first lines, addresses, masks and the CR LF
// sink.
#include "script_export/ksc_export.h"

#include <gtest/gtest.h>

namespace wickmere::ksc {
namespace {

TEST(KscTextTest, BannerFramesTheTitle) {
    EXPECT_EQ(CKSCExport::Banner("index"), "#########\n# index #\n#########");
    EXPECT_EQ(CKSCExport::Spaces(0), "");
    EXPECT_EQ(CKSCExport::Spaces(3), "   ");
}

TEST(KscTextTest, HeaderOrderDependsOnRsvpTeMode) {
    const std::string banner =
        CKSCExport::Banner("Please use 'tbxapi filename.ksc' to run your ksc file.");
    auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    };
    CKSCExport normal;
    normal.WriteHeader();
    EXPECT_EQ(normal.Sink().Text(), crlf(banner + "\nksc rillway\n"));

    CKSCExport rsvp;
    rsvp.SetRsvpMode(true);
    rsvp.WriteHeader();
    rsvp.WriteTestDefaultsBanner();
    EXPECT_EQ(rsvp.Sink().Text(), crlf("ksc rillway\n\n" + banner + "\n\n\n" +
                                       CKSCExport::Banner("testdefaults") + "\n\ntestdefaults\n"));
}

TEST(KscTextTest, SinkEndsEveryLineWithCrLf) {
    KscSink sink;
    sink.Write("a\n\nb");
    sink.Write("\n");
    EXPECT_EQ(sink.Text(), "a\r\n\r\nb\r\n");
}

TEST(KscTextTest, AddressTexts) {
    EXPECT_EQ(CKSCExport::AddressText({10, 0, 0, 1}), "10.0.0.1");
    EXPECT_EQ(CKSCExport::AddressText({255, 255, 255, 0}), "255.255.255.0");
    Ipv6Bytes v6{0x20, 0x01, 0x0d, 0xb8};
    v6[15] = 1;
    EXPECT_EQ(CKSCExport::Ipv6Text(v6), "2001:0db8:0000:0000:0000:0000:0000:0001");
}

TEST(KscTextTest, PrefixLengthCountsLeadingOnesPerByte) {
    const struct {
        Ipv4Bytes mask;
        int length;
    } cases[] = {{{255, 255, 255, 0}, 24},
                 {{255, 255, 254, 0}, 23},
                 {{255, 0, 255, 0}, 16},
                 {{0, 0, 0, 0}, 0},
                 {{255, 255, 255, 255}, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(CKSCExport::PrefixLength(c.mask), c.length) << CKSCExport::AddressText(c.mask);
}

TEST(KscTextTest, AddToAddressCarriesWholeMultiplesOf256) {
    const struct {
        Ipv4Bytes address;
        int addend;
        Ipv4Bytes result;
    } cases[] = {
        {{10, 0, 0, 1}, 1, {10, 0, 0, 2}},        {{10, 0, 0, 255}, 1, {10, 0, 1, 0}},
        {{255, 255, 255, 255}, 1, {0, 0, 0, 0}},  {{10, 0, 0, 250}, 10, {10, 0, 1, 4}},
        {{10, 0, 255, 200}, 600, {10, 1, 2, 32}}, {{10, 0, 0, 7}, 0, {10, 0, 0, 7}},
    };
    for (const auto& c : cases) {
        Ipv4Bytes address = c.address;
        CKSCExport::AddToAddress(&address, c.addend);
        EXPECT_EQ(address, c.result) << CKSCExport::AddressText(c.address) << " + " << c.addend;
    }
    CKSCExport::AddToAddress(nullptr, 1);
}

TEST(KscTextTest, BitRangeFromTheMostSignificantBit) {
    const struct {
        std::uint16_t mask;
        BitRangeResult range;
    } cases[] = {{0x8000, {true, 0, 1}},
                 {0x0001, {true, 15, 1}},
                 {0x0ff0, {true, 4, 8}},
                 {0x8001, {true, 0, 16}},
                 {0x0000, {false, 0, 0}}};
    for (const auto& c : cases) {
        const auto range = CKSCExport::BitRange(c.mask);
        EXPECT_EQ(range.any, c.range.any) << std::hex << c.mask;
        EXPECT_EQ(range.first, c.range.first) << std::hex << c.mask;
        EXPECT_EQ(range.count, c.range.count) << std::hex << c.mask;
    }
}

TEST(KscTextTest, CardTypeSets) {
    for (int type : {40, 42, 47, 50, 56, 58, 60, 62, 63, 65, 76, 120, 130})
        EXPECT_TRUE(CKSCExport::StepCardType(type)) << type;
    for (int type : {39, 43, 46, 51, 59, 61, 64, 77, 119, 121, 129, 131})
        EXPECT_FALSE(CKSCExport::StepCardType(type)) << type;
    EXPECT_FALSE(CKSCExport::HasMediaChoice(68));
    EXPECT_TRUE(CKSCExport::HasMediaChoice(69));
    EXPECT_TRUE(CKSCExport::HasMediaChoice(74));
    EXPECT_FALSE(CKSCExport::HasMediaChoice(75));
}

} // namespace
} // namespace wickmere::ksc
