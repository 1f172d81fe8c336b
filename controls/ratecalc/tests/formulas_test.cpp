// Port speeds, overheads and the row relations against known Ethernet and ATM figures.
#include "ratecalc/rate_formulas.h"

#include <gtest/gtest.h>

namespace rc = ratecalc;

namespace {

// The second argument of atmPortSpeed chooses between the full line rate and the rate left after
// the SONET overhead, which is 26/27 of it: 155,520,000 * 26 / 27 = 149,760,000.
TEST(PortSpeed, EthernetTextsAndAtmLines) {
    struct Case {
        const char* text;
        double bps;
    };
    // A text without a unit is plain bits per second, and a small "m" scales like a capital. In
    // "1.2.3 G" the number ends at the second point, and what follows it is no unit, so 1.2 stays
    // unscaled. Empty text gives 0.
    for (const Case& c : {Case{"10 Mb", 1e7}, Case{"100 Mb", 1e8}, Case{"1 Gb", 1e9},
                          Case{"10 Gb", 1e10}, Case{"2.5 Gb", 2.5e9}, Case{"100", 100},
                          Case{"7.5m", 7.5e6}, Case{"1.2.3 G", 1.2}, Case{"", 0}}) {
        EXPECT_DOUBLE_EQ(rc::ethernetPortSpeed(c.text), c.bps) << c.text;
    }
    EXPECT_DOUBLE_EQ(rc::atmPortSpeed("OC3C", false), 155520000);
    EXPECT_DOUBLE_EQ(rc::atmPortSpeed("OC3C", true), 149760000);
    EXPECT_DOUBLE_EQ(rc::atmPortSpeed("OC12C", true), 599040000);
    EXPECT_DOUBLE_EQ(rc::atmPortSpeed("OC12C", false), 622080000);
}

TEST(Overhead, PortionsCountedInBits) {
    // All portions on: 64 bits of preamble and 96 of gap come on top of the frame size.
    EXPECT_EQ(rc::ethernetOverheadBits({}, 96), 160);
    // The result may be negative, because the frame size already holds the CRC: without preamble
    // and gap, clearing the CRC takes 32 bits off.
    EXPECT_EQ(rc::ethernetOverheadBits({false, true, true, false, false}, 96), -32);
    // Clearing the 14-byte header takes 112 bits off the full 160.
    EXPECT_EQ(rc::ethernetOverheadBits({true, false, true, true, true}, 96), 48);
    // The 8-byte AAL5 trailer and 8 bytes of encapsulation make 128 bits.
    EXPECT_EQ(rc::atmOverheadBits(rc::kEncapsulations[0], {}), 128);
    rc::AtmPortions noTrailer;
    noTrailer.aal5Trailer = false;
    EXPECT_EQ(rc::atmOverheadBits(rc::kEncapsulations[2], noTrailer), 0);
}

TEST(EthernetRow, SixtyFourByteFramesAtFullLoad) {
    struct Case {
        double rate;
        double frames;
    };
    for (const Case& c :
         {Case{1e7, 14880.952380952}, Case{1e8, 148809.52380952}, Case{1e9, 1488095.2380952}}) {
        // A 64-byte frame takes 512 + 160 = 672 bits on the line, so 1e7 / 672 gives 14,880.95
        // frames.
        const rc::EthernetInputs in{c.rate, 96, rc::ethernetOverheadBits({}, 96)};
        const rc::RowRates r = rc::ethernetRow(in, 64, rc::Source::Utilization, 100);
        EXPECT_NEAR(r.framesPerSec, c.frames, 1e-5) << c.rate;
        EXPECT_NEAR(r.bitsPerSec, c.rate, 1e-3);
    }
}

TEST(EthernetRow, CrcClearedAndOtherSources) {
    rc::EthernetPortions noCrc;
    noCrc.crc = false;
    const rc::EthernetInputs in{1e9, 96, rc::ethernetOverheadBits(noCrc, 96)};
    const rc::RowRates byUtil = rc::ethernetRow(in, 64, rc::Source::Utilization, 100);
    // The frame rate still comes from the full 672 bits; only the counted bits shrink to 640, so
    // 1e9 * 640 / 672 remains.
    EXPECT_NEAR(byUtil.bitsPerSec / 1000, 952380.952380952, 1e-6);

    const rc::EthernetInputs all{1e9, 96, rc::ethernetOverheadBits({}, 96)};
    const rc::RowRates byFrames = rc::ethernetRow(all, 64, rc::Source::FrameRate, 1488095.2381);
    EXPECT_NEAR(byFrames.utilization, 100, 1e-6);
    const rc::RowRates byBits = rc::ethernetRow(all, 1518, rc::Source::BitRate, 5e8);
    EXPECT_NEAR(byBits.utilization, 50, 1e-9);
    EXPECT_EQ(byBits.cellsPerSec, 0);
    // A port speed of zero must give zero rates.
    EXPECT_EQ(rc::ethernetRow({0, 96, 160}, 64, rc::Source::Utilization, 50).framesPerSec, 0);
}

TEST(AtmRow, CellsPerFrameAndSources) {
    EXPECT_EQ(rc::atmCellsPerFrame(64, 16), 2); // pad 16
    EXPECT_EQ(rc::atmCellsPerFrame(32, 16), 1); // exactly one payload, no pad
    EXPECT_EQ(rc::atmCellsPerFrame(46, 16), 2);
    const double rate = rc::atmPortSpeed("OC3C", false);
    // 155,520,000 / 424 is 366,792.45, and the cast drops the part of a cell.
    const auto maxCells = static_cast<uint32_t>(rate / rc::kCellBits);
    EXPECT_EQ(maxCells, 366792u);
    const rc::AtmInputs in{rate, 16, maxCells};
    const rc::RowRates r = rc::atmRow(in, 64, rc::Source::Utilization, 50);
    EXPECT_DOUBLE_EQ(r.cellsPerSec, maxCells * 0.5);
    EXPECT_DOUBLE_EQ(r.framesPerSec, maxCells * 0.25);
    // Bits follow the port speed, not the whole cells: 183,396 * 424 would fall 96 bits short of
    // half the rate.
    EXPECT_DOUBLE_EQ(r.bitsPerSec, rate * 0.5);
    // Each rate fed back as the source must lead to the same 50 percent.
    for (rc::Source s : {rc::Source::FrameRate, rc::Source::BitRate, rc::Source::CellRate}) {
        const double v = s == rc::Source::FrameRate ? r.framesPerSec
                         : s == rc::Source::BitRate ? r.bitsPerSec
                                                    : r.cellsPerSec;
        EXPECT_NEAR(rc::atmRow(in, 64, s, v).utilization, 50, 1e-9);
    }
    // Half load of OC-3c: 77,760,000 bits per second and 183,396 cells.
    EXPECT_EQ(static_cast<uint32_t>(rate * 0.5 / rc::kCellBits), 183396u);
}

} // namespace
