// The fill pattern parsed from the port record's hexadecimal text.
#include "core_test_support.h"

#include "ports/pattern_buffer.h"

#include <string>
#include <vector>

namespace {

using RillwayApi::PatternBuffer;

std::vector<uint8_t> BytesOf(const PatternBuffer& buffer) {
    return {buffer.Bytes(), buffer.Bytes() + buffer.Size()};
}

class PatternBufferTest : public core_test::EngineCoreTest {};

TEST_F(PatternBufferTest, ParsesPairsHighNibbleFirstAndStopsAtTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"0a1B2", {0x0A, 0x1B, 0x20}},  {"12zz", {0x12}}, {"1z", {0x10}}, {"zz", {0x00}},
        {"FFff00", {0xFF, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        PatternBuffer buffer;
        buffer.SetFromHex("abcdef0123"); // earlier content is replaced
        buffer.SetFromHex(c.text);
        EXPECT_EQ(BytesOf(buffer), c.bytes) << c.text;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PatternBufferTest, NullOrEmptyTextKeepsThePreviousContent) {
    PatternBuffer buffer;
    EXPECT_EQ(BytesOf(buffer), std::vector<uint8_t>{0});
    buffer.SetFromHex("beef");
    buffer.SetFromHex("");
    buffer.SetFromHex(nullptr);
    EXPECT_EQ(BytesOf(buffer), (std::vector<uint8_t>{0xBE, 0xEF}));
    buffer.Reset();
    EXPECT_EQ(BytesOf(buffer), std::vector<uint8_t>{0});
}

TEST_F(PatternBufferTest, EachCharacterBeyond128RaisesAndTheWholeTextIsUsedOnIgnore) {
    PatternBuffer buffer;
    buffer.SetFromHex(std::string(130, 'a').c_str());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(errors[0].severity, 1);
    EXPECT_EQ(errors[0].text, "Specified background/payload pattern is longer than expected");
    EXPECT_EQ(buffer.Size(), 65u);
    EXPECT_EQ(buffer.Bytes()[64], 0xAA);

    errors.clear();
    buffer.SetFromHex(std::string(128, '1').c_str());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(buffer.Size(), 64u);
}

TEST_F(PatternBufferTest, AbortOnTheOverlongTextStops) {
    errorAnswers = {RillwayApi::kAnswerAbort};
    PatternBuffer buffer;
    EXPECT_THROW(buffer.SetFromHex(std::string(129, 'b').c_str()), RillwayApi::CStopOnError);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PatternBufferTest, RandomFillTakesTheAskedSize) {
    PatternBuffer buffer;
    buffer.FillRandom();
    EXPECT_EQ(buffer.Size(), 64u);
    buffer.FillRandom(3);
    EXPECT_EQ(buffer.Size(), 3u);
}

} // namespace
