// Value rules of the structure defaults reader (the parser codes, lists, constant names), the
// choice of the defaults file, and files with malformed or hostile values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/structs/typed_structures.h"
#include "catalogue/structure_defaults.h"
#include "catalogue_temp_dir.h"

namespace qvtbx {
namespace {

constexpr uint8_t kUntouched = 0xCC;

std::vector<uint8_t> BytesOf(const void* value, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    return std::vector<uint8_t>(bytes, bytes + size);
}

template <class T> std::vector<uint8_t> BytesOf(T value) { return BytesOf(&value, sizeof value); }

struct ScalarCase {
    const char* text;
    uint32_t code;
    std::optional<std::vector<uint8_t>> stored; // nullopt: the field keeps its value
};

TEST(StructureDefaultsValuesTest, EachParserCodeReadsItsTextForm) {
    const ScalarCase cases[] = {
        {"300", 0, BytesOf<uint8_t>(44)}, // low eight bits kept
        {"-1", 0, BytesOf<uint8_t>(255)},
        {"0x1F", 1, BytesOf<uint8_t>(31)},
        {"65535", 2, BytesOf<uint16_t>(0xFFFF)},
        {"-8", 3, BytesOf<uint16_t>(0xFFF8)},
        {"010", 4, BytesOf<uint32_t>(8)}, // C integers read a leading 0 as octal
        {"09", 4, BytesOf<uint32_t>(0)},
        {"0X10", 5, BytesOf<int32_t>(16)},
        {"12abc", 5, BytesOf<int32_t>(12)},
        {"4294967295", 5, BytesOf<int32_t>(-1)},
        {"0x123456789", 4, BytesOf<uint32_t>(0x23456789)}, // the written number's low bits
        {"010", 6, BytesOf<uint32_t>(10)},                 // unsigned long: decimal
        {"0x10", 6, BytesOf<uint32_t>(16)},                //   or hexadecimal after "0x"
        {"0X10", 6, BytesOf<uint32_t>(0)},                 //   only with a lower-case x
        {"0x", 6, BytesOf<uint32_t>(0)},
        {"-1", 6, BytesOf<uint32_t>(0xFFFFFFFF)},
        {"-2147483648", 6, BytesOf<uint32_t>(0x80000000)},
        {"-7", 7, BytesOf<int32_t>(-7)},
        {"1.5", 8, BytesOf<float>(1.5f)},
        {"-2.5E+3x", 8, BytesOf<float>(-2500.0f)},
        {".5", 8, BytesOf<float>(0.5f)},
        {"1e", 8, BytesOf<float>(1.0f)},
        {"0x10", 8, BytesOf<float>(0.0f)},
        {"2.25", 9, BytesOf<double>(2.25)},
        {"abc", 5, std::nullopt}, // text that starts no number
        {"-", 2, std::nullopt},
        {"inf", 8, std::nullopt},
        {"nan", 9, std::nullopt},
        {"", 4, std::nullopt},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " code " + std::to_string(c.code));
        std::vector<uint8_t> field(16, kUntouched);
        EXPECT_EQ(StructureDefaults::ParseScalar(c.text, field.data(), c.code), 1);
        const std::size_t width = c.stored ? c.stored->size() : 0;
        if (c.stored) {
            EXPECT_EQ(std::vector<uint8_t>(field.begin(), field.begin() + width), *c.stored);
        }
        for (std::size_t i = width; i < field.size(); ++i) {
            EXPECT_EQ(field[i], kUntouched) << "byte " << i;
        }
    }
    uint32_t field = 0;
    EXPECT_EQ(StructureDefaults::ParseScalar(nullptr, &field, 4), 0);
    EXPECT_EQ(StructureDefaults::ParseScalar("1", &field, 10), 0);
    EXPECT_EQ(field, 0u);
}

struct ArrayCase {
    const char* text;
    uint32_t code;
    uint32_t count;
    int32_t result;
    std::vector<uint8_t> stored; // the bytes from the start; every later byte stays untouched
};

TEST(StructureDefaultsValuesTest, ListsRepeatTheirLastValueAndIgnoreExtraValues) {
    const auto pair = [](auto a, auto b) {
        std::vector<uint8_t> bytes = BytesOf(a);
        const std::vector<uint8_t> second = BytesOf(b);
        bytes.insert(bytes.end(), second.begin(), second.end());
        return bytes;
    };
    const ArrayCase cases[] = {
        {"1 2", 0, 6, 1, {1, 2, 2, 2, 2, 2}},
        {"1 2 3 4 5 6 7", 0, 6, 1, {1, 2, 3, 4, 5, 6}},
        {"1   2", 0, 3, 1, {1, 2, 2}}, // runs of blanks separate once
        {"1\t2", 0, 2, 1, {1, 1}},     // a tab does not separate
        {"ETH_TRIGGER1_OR_TRIGGER2 1", 0, 2, 1, {3, 1}},
        {"1 2 3 NOT_A_CONSTANT", 0, 3, 1, {1, 2, 3}}, // never reached
        {"1 NOT_A_CONSTANT 3", 0, 3, 0, {1}},         // fails where it stands
        {"abc", 0, 2, 0, {}},
        {"-1", 3, 2, 1, pair(uint16_t{0xFFFF}, uint16_t{0xFFFF})},
        {"0x10 010", 6, 2, 1, pair(uint32_t{16}, uint32_t{10})},
        {"1.5 2", 8, 2, 1, pair(1.5f, 2.0f)},
        {"0.25", 9, 2, 1, pair(0.25, 0.25)},
        {"5", 0, 65536, 1, {}}, // the count is a 16-bit number: nothing to fill
        {"", 0, 4, 1, {}},
    };
    for (const ArrayCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " code " + std::to_string(c.code));
        std::vector<uint8_t> field(64, kUntouched);
        EXPECT_EQ(StructureDefaults::ParseArray(c.text, field.data(), c.code, c.count), c.result);
        EXPECT_EQ(std::vector<uint8_t>(field.begin(), field.begin() + c.stored.size()), c.stored);
        for (std::size_t i = c.stored.size(); i < field.size(); ++i) {
            EXPECT_EQ(field[i], kUntouched) << "byte " << i;
        }
    }
    uint8_t field[4] = {};
    EXPECT_EQ(StructureDefaults::ParseArray(nullptr, field, 0, 4), 0);
    EXPECT_EQ(StructureDefaults::ParseArray("1", field, 10, 4), 0);
}

TEST(StructureDefaultsValuesTest, OnlyTheFirst199CharactersOfAListCount) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "7 "; // 200 characters
    }
    text += "9";
    std::vector<uint8_t> field(150, kUntouched);
    ASSERT_EQ(StructureDefaults::ParseArray(text.c_str(), field.data(), 0, 150), 1);
    EXPECT_EQ(field, std::vector<uint8_t>(150, 7));
}

TEST(StructureDefaultsValuesTest, IsNumericTextLooksAtTheFirstCharacterOnly) {
    EXPECT_TRUE(IsNumericText("0x1"));
    EXPECT_TRUE(IsNumericText("-x"));
    EXPECT_FALSE(IsNumericText("+1"));
    EXPECT_FALSE(IsNumericText(" 1"));
    EXPECT_FALSE(IsNumericText(""));
    EXPECT_FALSE(IsNumericText(nullptr));
}

class StructureDefaultsFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        return dir_.Write(name, text);
    }
    CatalogueTempDir dir_;
    StructureDefaults defaults_;
};

TEST_F(StructureDefaultsFileTest, ValuesNameConstantsOrNumbers) {
    ASSERT_EQ(defaults_.SetFile(Write("values.dft", "iType: ETH_TRIGGER\n"
                                                    "numeric: 12\n"
                                                    "named: ETH_TRIGGER1_OR_TRIGGER2\n"
                                                    "unknown: NOT_A_CONSTANT\n"
                                                    "dash: -x\n"
                                                    "twice: 1\n"
                                                    "twice: 2\n")
                                    .c_str()),
              1);
    struct Case {
        const char* key;
        int32_t result;
        const char* text;
    };
    const Case cases[] = {{"numeric", 1, "12"}, {"named", 1, "3"}, {"unknown", 0, "0"},
                          {"dash", 1, "-x"},    {"twice", 1, "1"}, {"missing", 0, ""}};
    for (const Case& c : cases) {
        std::string text = "stale";
        EXPECT_EQ(defaults_.GetValue(c.key, text), c.result) << c.key;
        EXPECT_EQ(text, c.text) << c.key;
    }
}

TEST_F(StructureDefaultsFileTest, MalformedLinesFailTheFillWithoutWritingOutsideTheRecord) {
    ASSERT_EQ(defaults_.SetFile(Write("malformed.dft", "ucTriggerMode: 4\n"
                                                       "iCardModel: CM_Delta_230A\n"
                                                       "\n"
                                                       "iType: ETH_TRIGGER\n"
                                                       "ucTriggerMode ETH_TRIGGER2_ONLY\n"
                                                       "uiTrigger1Offset: NOT_A_CONSTANT\n"
                                                       "uiTrigger1Range: 7\n"
                                                       "uiTrigger1Range: 9\n"
                                                       "unknownKey: 5\n"
                                                       "ucTrigger1Pattern: 1 2 oops 4\n"
                                                       "uiTrigger2Offset: 3\n"
                                                       "\n"
                                                       "iType: ETH_FILL_PATTERN\n"
                                                       "[unsigned char]: 1 2 3 4 5 6 7 8 9\n"
                                                       "\n"
                                                       "iType: GIG_STRUC_TRIGGER\n"
                                                       "ucTrigger1Data: 1 2 3 4 5 6 7 8 9 10 11\n"
                                                       "ucReserved: 0x1FF\n")
                                    .c_str()),
              1);
    std::vector<uint8_t> buffer(sizeof(ETHTrigger) + 16, kUntouched);
    EXPECT_EQ(defaults_.Fill("ETH_TRIGGER", "CM_Delta_230A", "ETHTrigger", buffer.data(),
                             sizeof(ETHTrigger)),
              -5);
    ETHTrigger trigger;
    std::memcpy(&trigger, buffer.data(), sizeof trigger);
    EXPECT_EQ(trigger.ucTriggerMode, 0);    // a line without a colon is another key
    EXPECT_EQ(trigger.uiTrigger1Offset, 0); // an unknown name in a single field reads as 0
    EXPECT_EQ(trigger.uiTrigger1Range, 7);  // the first of two lines counts
    const uint8_t pattern[6] = {1, 2, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(trigger.ucTrigger1Pattern, pattern, 6), 0);
    EXPECT_EQ(trigger.uiTrigger2Offset, 0); // after the failing field nothing is read
    for (std::size_t i = sizeof(ETHTrigger); i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], kUntouched);
    }

    // More values than the field or buffer holds: the rest is ignored.
    std::vector<uint8_t> bytes(3 + 16, kUntouched);
    EXPECT_EQ(defaults_.Fill("ETH_FILL_PATTERN", "", "UChar", bytes.data(), 3), 1);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, kUntouched, kUntouched, kUntouched, kUntouched,
                                           kUntouched, kUntouched, kUntouched, kUntouched,
                                           kUntouched, kUntouched, kUntouched, kUntouched,
                                           kUntouched, kUntouched, kUntouched, kUntouched}));
    GIGTrigger gig;
    ASSERT_EQ(defaults_.Fill("GIG_STRUC_TRIGGER", "", "GIGTrigger", &gig, sizeof gig), 1);
    EXPECT_EQ(gig.ucTrigger1Data[7], 8);
    EXPECT_EQ(gig.ucTrigger1Mask[0], 0);
    EXPECT_EQ(gig.ucReserved, 0xFF);
}

TEST_F(StructureDefaultsFileTest, TheFileIsSoughtAsGivenThenInTheSystemDirectory) {
    EXPECT_EQ(defaults_.SetFile(nullptr), -5);
    EXPECT_EQ(defaults_.SetFile((dir_.Path() / "absent.dft").c_str()), -36);
    EXPECT_FALSE(defaults_.HasFile());
    ETHMII mii{};
    EXPECT_EQ(defaults_.Fill("ETH_WRITE_MII", "", "ETHMII", &mii, sizeof mii), -36);

    Write("system.dft", "iType: ETH_WRITE_MII\nuiRegister: MII_REGISTER_1000_STATUS\n");
    const char* previous = std::getenv("TBX_SYSTEM_DIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TBX_SYSTEM_DIR", dir_.Path().c_str(), 1);
    const int32_t found = defaults_.SetFile("system.dft");
    if (previous != nullptr) {
        setenv("TBX_SYSTEM_DIR", saved.c_str(), 1);
    } else {
        unsetenv("TBX_SYSTEM_DIR");
    }
    ASSERT_EQ(found, 1);
    ASSERT_EQ(defaults_.Fill("ETH_WRITE_MII", "", "ETHMII", &mii, sizeof mii), 1);
    EXPECT_EQ(mii.uiRegister, 10);

    // A file that is found nowhere leaves the earlier one in force.
    EXPECT_EQ(defaults_.SetFile((dir_.Path() / "absent.dft").c_str()), -36);
    mii = ETHMII{};
    ASSERT_EQ(defaults_.Fill("ETH_WRITE_MII", "", "ETHMII", &mii, sizeof mii), 1);
    EXPECT_EQ(mii.uiRegister, 10);
}

} // namespace
} // namespace qvtbx
