/*
 * Drives the custom frame-size tables through a settings file and back, checking both the model
 * and the stored text. A test either puts raw keys in the Setup section and loads them with
 * readBack, or fills the model and stores it with writeOut. Both paths work on the same file and
 * the same data, so a test can save, load again and compare. Faults noted while loading collect in
 * one list that lasts for the whole test.
 */
#include "bench_fixture.h"

#include "benchgui/core/custom_sizes.h"

#include "tbx/settings/profile.h"

#include <limits>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;

class CustomSizes : public testing::BenchFixture {
protected:
    void SetUp() override { file = path("sizes.sig").string(); }
    // The assertion returns only from this helper: after a failed write the test body still runs
    // on, already marked as failed.
    void setKey(const std::string& key, const std::string& value) {
        ASSERT_TRUE(profile::writeString(file, "Setup", key, value));
    }
    // Opens the file afresh, so it sees what was last saved. The faults list is not emptied here,
    // so a second call adds to the first call's entries.
    void readBack() {
        const profile::Document doc(file);
        SigReader r(doc, "Setup", faults);
        ReadCustomSizes(data, r);
    }
    // Writes the tables as a save does.
    bool writeOut() {
        // The steps depend on each other: the lines are gathered in w, put into the document by
        // write, and reach the disk only with save. The first step that fails stops the rest.
        profile::Document doc(file);
        SigKeyLines w(doc, "Setup");
        return WriteCustomSizes(data, w) && w.write() && doc.save();
    }
    // The default text tells an absent key from one stored with an empty value, which gives "".
    std::string key(const std::string& k) {
        return profile::getString(file, "Setup", k, "<missing>", 255);
    }
    // The number of rows must not pass the table's size, as the index is not checked.
    std::vector<int16_t> sizes(int32_t test, int32_t rows = kCustomRows) {
        std::vector<int16_t> s;
        s.reserve(size_t(rows));
        for (int32_t i = 0; i < rows; ++i) {
            s.push_back(data.customTable(test)[size_t(i)].FrameSize);
        }
        return s;
    }
    std::string file;
    std::vector<LoadFault> faults;
};

TEST_F(CustomSizes, MissingKeysGiveSevenDefaultRowsInEveryTest) {
    readBack();
    EXPECT_EQ(data.UseCustomSizes, 1);
    EXPECT_EQ(data.CustomNumberSizes, 7);
    for (int32_t t = 1; t <= kTestTypes; ++t) {
        EXPECT_EQ(sizes(t, 7), (std::vector<int16_t>{64, 128, 256, 512, 1024, 1280, 1518}));
        const CustomSizeEntry& r = data.customTable(t)[6];
        EXPECT_EQ(std::tie(r.InitRate, r.MinRate, r.MaxRate, r.StepRate, r.Tolerance,
                           r.AcceptableLossRate),
                  std::make_tuple(100.0, 1.0, 100.0, 10.0, 1.0, 0.0));
    }
    EXPECT_TRUE(faults.empty());
}

// The count says how many rows the list fills; rows past it show 64, as with count 3, where 512
// and 1024 are dropped. Fractions are rounded with halves going to the even number: 64.5 gives 64
// and 65.5 gives 66.
TEST_F(CustomSizes, AShortListRepeatsItsLastValueAndExtraValuesAreIgnored) {
    const struct {
        const char* count;
        const char* list;
        std::vector<int16_t> expected; // rows 0 to 9
    } cases[] = {
        {"10",
         "64~128~256~512~1024~1280~1518~",
         {64, 128, 256, 512, 1024, 1280, 1518, 1518, 1518, 1518}},
        {"10", "64~128", {64, 128, 128, 128, 128, 128, 128, 128, 128, 128}},
        {"3", "64~128~256~512~1024", {64, 128, 256, 64, 64, 64, 64, 64, 64, 64}},
        {"2", "64.5~65.5~", {64, 66, 64, 64, 64, 64, 64, 64, 64, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // Both keys are rewritten for each case, so nothing of the case before is left in the
        // file.
        setKey("CustomNumberSizes", c.count);
        setKey("CustomSizesArray1", c.list);
        readBack();
        EXPECT_EQ(sizes(1, 10), c.expected);
    }
}

TEST_F(CustomSizes, WrittenListsReadBackToTwoDecimals) {
    data.UseCustomSizes = 1;
    data.CustomNumberSizes = 7;
    for (int32_t t = 1; t <= kTestTypes; ++t) {
        data.customTable(t) = CustomSizeTable{};
        for (int32_t i = 0; i < 7; ++i) {
            // The shift runs through 0 to 4 and starts over: rows 0 to 4 get 64, 128, 256, 512,
            // 1024, and rows 5 and 6 get 64 and 128.
            data.customTable(t)[size_t(i)].FrameSize = int16_t(64 << (i % 5));
        }
    }
    data.customTable(2)[1].MaxRate = 99.456;
    ASSERT_TRUE(writeOut());
    EXPECT_EQ(key("CustomSizesArray1"), "64~128~256~512~1024~64~128~");
    EXPECT_EQ(key("CustomMaxRateArray1"), "100.00~100.00~100.00~100.00~100.00~100.00~100.00~");
    // Fourteen characters cover "100.00~" (7), "99.46~" (6) and the first digit of the third rate.
    EXPECT_EQ(key("CustomMaxRateArray2").substr(0, 14), "100.00~99.46~1");
    readBack();
    // The lost digit shows here: 99.456 was in the model, 99.46 comes back from the text.
    EXPECT_DOUBLE_EQ(data.customTable(2)[1].MaxRate, 99.46);
    EXPECT_EQ(sizes(4, 7), (std::vector<int16_t>{64, 128, 256, 512, 1024, 64, 128}));
}

// A rate of many digits (read from a crafted file) is written in full, never as stray bytes
// that make the saved file no configuration file.
TEST_F(CustomSizes, AHugeRateIsWrittenInFullDigits) {
    EXPECT_EQ(CustomRateText(99.456), "99.46");
    const std::string huge = CustomRateText(-std::numeric_limits<double>::max());
    // One minus sign, the 309 digits before the point of the largest double, and ".00".
    EXPECT_EQ(huge.size(), 1u + 309u + 3u);
    EXPECT_EQ(huge.find_first_not_of("-0123456789."), std::string::npos) << huge;
    EXPECT_TRUE(huge.ends_with(".00"));
}

TEST_F(CustomSizes, RatesReadWithACommaAsWell) {
    setKey("CustomMinRateArray3", "1,25~2.5~");
    readBack();
    EXPECT_DOUBLE_EQ(data.customTable(3)[0].MinRate, 1.25);
    EXPECT_DOUBLE_EQ(data.customTable(3)[1].MinRate, 2.5);
    // Only two rates are given, so 2.5 also fills the last of the seven default rows.
    EXPECT_DOUBLE_EQ(data.customTable(3)[6].MinRate, 2.5);
}

// A bad list takes its key's default and is noted; the other lists and tests keep the file's.
TEST_F(CustomSizes, ABadListTakesItsDefaultAndIsNoted) {
    // This list is valid and only short. The next three fail for a letter, for an empty entry, and
    // for a number beyond the 16-bit frame size.
    setKey("CustomSizesArray1", "100~101~");
    setKey("CustomSizesArray2", "64~x~128");
    setKey("CustomSizesArray3", "64~~128");
    setKey("CustomSizesArray4", "70000");
    readBack();
    EXPECT_EQ(sizes(1, 3), (std::vector<int16_t>{100, 101, 101}));
    for (int32_t t = 2; t <= 4; ++t) {
        EXPECT_EQ(sizes(t, 3), (std::vector<int16_t>{64, 128, 256}));
    }
    // Faults come in list order and the good list adds none, so index 0 is list 2 and index 2 is
    // list 4.
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].key, "CustomSizesArray2");
    EXPECT_EQ(faults[0].value, "64~x~128");
    EXPECT_EQ(faults[2].key, "CustomSizesArray4");
}

// The count never leaves the 25 rows: above reads as 25, below as 0.
TEST_F(CustomSizes, TheCountStaysWithinTheRows) {
    setKey("CustomNumberSizes", "26");
    readBack();
    EXPECT_EQ(data.CustomNumberSizes, 25);
    // No size list is stored, so the default list is used and its last value, 1518, repeats down
    // to row 24.
    EXPECT_EQ(data.customTable(1)[24].FrameSize, 1518);
    setKey("CustomNumberSizes", "-4");
    readBack();
    EXPECT_EQ(data.CustomNumberSizes, 0);
    // Bringing the count into range is not noted as a fault, unlike a bad list.
    EXPECT_TRUE(faults.empty());
    data.CustomNumberSizes = 400; // as a dialog might leave it
    ASSERT_TRUE(writeOut());
    EXPECT_EQ(key("CustomNumberSizes"), "25");
}

TEST_F(CustomSizes, ACountOfZeroIsWrittenAsOneWhileCustomSizesAreOn) {
    data.UseCustomSizes = 1;
    data.CustomNumberSizes = 0;
    ASSERT_TRUE(writeOut());
    // The save corrects the model as well as the file, so the two agree afterwards.
    EXPECT_EQ(data.CustomNumberSizes, 1);
    EXPECT_EQ(key("CustomNumberSizes"), "1");
    EXPECT_EQ(key("CustomSizesArray1"), "64~");

    data.UseCustomSizes = 0;
    data.CustomNumberSizes = 0;
    ASSERT_TRUE(writeOut());
    EXPECT_EQ(key("CustomNumberSizes"), "0");
    // With custom sizes off, zero rows are stored as an empty list: the key is present, not
    // missing.
    EXPECT_EQ(key("CustomInitRateArray4"), "");
    readBack();
    EXPECT_EQ(data.CustomNumberSizes, 0);
    EXPECT_EQ(data.customTable(4)[0].FrameSize, 64);
}

} // namespace
} // namespace benchgui
