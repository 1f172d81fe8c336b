#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "run_time_error.h"
#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "tbx/ck/variant.h"

namespace ck = tbx::ck;

TEST(Conversions, IntegerConversionsRoundHalfToEvenAndOverflow) {
    const struct {
        double in;
        int32_t expected; // or the error number for `error`
        bool error;
    } int16Cases[] = {
        {2.5, 2, false},    {3.5, 4, false},         {-2.5, -2, false},         {-3.5, -4, false},
        {2.4999, 2, false}, {32767.4, 32767, false}, {-32768.5, -32768, false}, {32767.5, 6, true},
        {-32769, 6, true},  {NAN, 6, true},
    };
    for (const auto& c : int16Cases) {
        SCOPED_TRACE(c.in);
        if (c.error) {
            EXPECT_EQ(errorOf([&] { ck::cInt(c.in); }), c.expected);
        } else {
            EXPECT_EQ(ck::cInt(c.in), c.expected);
        }
    }
    EXPECT_EQ(ck::cLng(2147483647.4), 2147483647);
    EXPECT_EQ(errorOf([] { ck::cLng(2147483647.5); }), ck::Overflow);
    EXPECT_EQ(ck::cByte(254.5), 254);
    EXPECT_EQ(errorOf([] { ck::cByte(-0.6); }), ck::Overflow);
    EXPECT_EQ(ck::cByte(-0.5), 0); // rounds to -0, which fits
}

TEST(Conversions, ValReadsTheLongestNumericPrefix) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"  12.5e1x", 125}, {"42abc", 42}, {"-7", -7},   {"+3.5", 3.5},  {".5", 0.5},
        {"1e", 1},          {"1e+", 1},    {"2D2", 200}, {"abc", 0},     {"", 0},
        {"\t 8", 8},        {"-", 0},      {".", 0},     {"1.2.3", 1.2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ck::val(c.text), c.expected) << c.text;
    }
}

TEST(Conversions, IsNumericAndBooleanText) {
    for (const char* yes : {"1", " 12 ", "-3.5", "+4", "1e3", "2.5E-2", "1.", ".5"}) {
        EXPECT_TRUE(ck::isNumeric(yes)) << yes;
    }
    for (const char* no : {"", " ", "abc", "1a", "1.2.3", "--1", "e3", ".", "1e"}) {
        EXPECT_FALSE(ck::isNumeric(no)) << no;
    }
    EXPECT_TRUE(ck::cBool("tRuE"));
    EXPECT_FALSE(ck::cBool("FALSE"));
    EXPECT_TRUE(ck::cBool("-1"));
    EXPECT_TRUE(ck::cBool("0.5"));
    EXPECT_FALSE(ck::cBool("0"));
    EXPECT_EQ(errorOf([] { ck::cBool("yes"); }), ck::TypeMismatch);
    EXPECT_EQ(errorOf([] { ck::cBool(""); }), ck::TypeMismatch);
}

TEST(Conversions, FormatHexAndInStr) {
    const struct {
        double value;
        const char* pattern;
        const char* expected;
    } formats[] = {
        {1, "000", "001"},      {1000, "000", "1000"},      {7, "00", "07"},
        {0, "#0", "0"},         {12.345, "#0.00", "12.35"}, {-1.5, "#0.00", "-1.50"},
        {0.5, "#0.00", "0.50"}, {2.5, "#0", "3"},           {-0.001, "#0.00", "0.00"},
    };
    for (const auto& f : formats) {
        EXPECT_EQ(ck::format(f.value, f.pattern), f.expected) << f.value << " " << f.pattern;
    }
    EXPECT_EQ(ck::hex(int32_t{255}), "FF");
    EXPECT_EQ(ck::hex(int32_t{-1}), "FFFFFFFF");
    EXPECT_EQ(ck::hex(int16_t{-1}), "FFFF");

    EXPECT_EQ(ck::inStr(1, "Delta-110A", "110"), 7);
    EXPECT_EQ(ck::inStr(8, "Delta-110A", "110"), 0);
    EXPECT_EQ(ck::inStr(1, "Over 100", "over"), 0);
    EXPECT_EQ(ck::inStr(1, "Over 100", "over", ck::Compare::Text), 1);
    EXPECT_EQ(ck::inStr(3, "abc", ""), 3);
    EXPECT_EQ(ck::inStr(5, "abc", "a"), 0);
    EXPECT_EQ(errorOf([] { ck::inStr(0, "abc", "a"); }), ck::InvalidCall);
}

TEST(Conversions, NumbersIgnoreTheProcessLocale) {
    // A locale with a decimal comma, when the machine has one; the C rules must hold anyway.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            break;
        }
    }
    EXPECT_DOUBLE_EQ(ck::val("1.5"), 1.5);
    EXPECT_EQ(ck::format(1.5, "#0.00"), "1.50");
    EXPECT_EQ(ck::Variant(0.25).toString(), "0.25");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Variant, ConversionsFollowTheRunTime) {
    EXPECT_EQ(ck::Variant(true).toInt32(), -1);
    EXPECT_EQ(ck::Variant(true).toString(), "True");
    EXPECT_EQ(ck::Variant(" 12 ").toInt16(), 12);
    EXPECT_EQ(ck::Variant("7.5").toInt32(), 8);
    EXPECT_EQ(ck::Variant(6.5).toInt32(), 6);
    EXPECT_EQ(ck::Variant().toInt32(), 0);
    EXPECT_EQ(ck::Variant().toString(), "");
    EXPECT_EQ(ck::Variant(1e20).toString(), "1E+20");
    EXPECT_EQ(ck::Variant(int16_t{-5}).toString(), "-5");
    EXPECT_TRUE(ck::Variant("False").isText());
    EXPECT_FALSE(ck::Variant("False").toBool());
    EXPECT_EQ(errorOf([] { ck::Variant("abc").toInt32(); }), ck::TypeMismatch);
    EXPECT_EQ(errorOf([] { ck::Variant(40000).toInt16(); }), ck::Overflow);
    EXPECT_EQ(errorOf([] { ck::Variant::missing().toInt32(); }), ck::TypeMismatch);
    EXPECT_EQ(errorOf([] { ck::Variant(1).bytes(); }), ck::TypeMismatch);

    // Equality: numbers by value across widths, otherwise same kind and value.
    EXPECT_EQ(ck::Variant(int16_t{0}), ck::Variant(false));
    EXPECT_EQ(ck::Variant(int32_t{-1}), ck::Variant(true));
    EXPECT_EQ(ck::Variant(2.0), ck::Variant(2));
    EXPECT_NE(ck::Variant("2"), ck::Variant(2));
    EXPECT_NE(ck::Variant(), ck::Variant::missing());
    EXPECT_EQ(ck::Variant(ck::Bytes{1, 2}), ck::Variant(ck::Bytes{1, 2}));
}

TEST(Conversions, NumberTextAndHexParse) {
    const struct {
        double in;
        const char* text;
    } texts[] = {{3023, " 3023"},
                 {0.5, " .5"},
                 {100.0, " 100"},
                 {0, " 0"},
                 {-0.25, "-.25"},
                 {-7, "-7"},
                 {1.0 / 3, " .333333333333333"},
                 {123456789012.5, " 123456789012.5"}};
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ck::numberText(c.in), c.text);
        EXPECT_DOUBLE_EQ(ck::valWithHex(c.text), std::stod(c.text));
    }
    const struct {
        const char* text;
        double value;
    } parses[] = {{" 3023", 3023},   {" .5", 0.5},       {" 100", 100},      {"&HFFFF", -1},
                  {"&h7fff", 32767}, {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&H", 0},
                  {"  &H1Fz", 31},   {"abc", 0},         {"1.5E2x", 150}};
    for (const auto& c : parses) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ck::valWithHex(c.text), c.value);
    }
    EXPECT_EQ(ck::cInt(64.5), 64);
    EXPECT_EQ(ck::cInt(65.5), 66);
    EXPECT_EQ(errorOf([] { ck::cInt(ck::valWithHex("70000")); }), ck::Overflow);
}
