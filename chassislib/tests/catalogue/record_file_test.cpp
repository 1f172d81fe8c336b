#include "catalogue/record_file.h"

#include <gtest/gtest.h>

#include "catalogue_temp_dir.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class RecordFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return temp_.Write(name, bytes);
    }

    CatalogueTempDir temp_;
    const fs::path& dir_ = temp_.Path();
};

std::string Value(const qvtbx::RecordFile& file, const char* key) {
    std::string value = "stale";
    file.GetValue(key, value);
    return value;
}

// Selects by the two keys of the structure defaults file.
int32_t Select(qvtbx::RecordFile& file, const char* iType, const char* model) {
    const std::array<const char*, 2> keys{"iType", "iCardModel"};
    const std::array<const char*, 2> values{iType, model};
    return file.SelectRecord(keys.data(), values.data(), 2);
}

TEST_F(RecordFileTest, OpensWholeFileAsOneRecord) {
    const std::string bytes = "iType: ETH_TRIGGER\r\nucMode : 1 \r\nid:first\r\n";
    int32_t opened = -1;
    qvtbx::RecordFile file(Write("a.dft", bytes).c_str(), &opened);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(file.RecordStart(), 0);
    EXPECT_EQ(file.RecordEnd(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(Value(file, "ucMode"), "1"); // trimmed, no CR left
    EXPECT_EQ(Value(file, "id"), "first");
    EXPECT_EQ(Value(file, "ucmode"), ""); // keys are case-sensitive
    std::string value;
    EXPECT_EQ(file.GetValue("missing", value), 0);
    EXPECT_EQ(file.GetValue(nullptr, value), 0);
    // Without any empty line the file is one record and selecting by its keys keeps all of it.
    EXPECT_EQ(Select(file, "ETH_TRIGGER", "CM_Delta_230A"), 1);
    EXPECT_EQ(file.RecordEnd(), static_cast<int32_t>(bytes.size()));
}

TEST_F(RecordFileTest, MissingOrNullFileDoesNotOpen) {
    int32_t opened = -1;
    qvtbx::RecordFile missing((dir_ / "none.dft").c_str(), &opened);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(missing.RecordEnd(), 0);
    std::string value = "x";
    EXPECT_EQ(missing.GetValue("iType", value), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(Select(missing, "ETH_TRIGGER", "CM_Delta_230A"), 0);

    qvtbx::RecordFile null(nullptr, &opened);
    EXPECT_EQ(opened, 0);
    qvtbx::RecordFile directory(dir_.c_str(), &opened);
    EXPECT_EQ(opened, 0);
}

TEST_F(RecordFileTest, SplitsAtFirstSeparatorOnly) {
    int32_t opened = 0;
    qvtbx::RecordFile file(
        Write("s.dft", "ucDstMAC: 00:01:02:03\n::lead: v\nbare key\n \t\n").c_str(), &opened);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(Value(file, "ucDstMAC"), "00:01:02:03");
    EXPECT_EQ(Value(file, "lead"), "v");
    std::string value = "x";
    EXPECT_EQ(file.GetValue("bare key", value), 1);
    EXPECT_EQ(value, "");
    EXPECT_EQ(file.SetKeySeparator(nullptr), 0);
    EXPECT_EQ(file.SetKeySeparator("=:"), 1);
    EXPECT_EQ(Value(file, "ucDstMAC"), "00:01:02:03");
}

TEST_F(RecordFileTest, TrimsTrailingHighBytes) {
    int32_t opened = 0;
    qvtbx::RecordFile file(Write("t.dft", "  key\xA0 :  value \xFF\xFE\r\n").c_str(), &opened);
    EXPECT_EQ(Value(file, "key"), "value");
}

TEST_F(RecordFileTest, SelectsBestScoringRecordFirstOfEqualWins) {
    const std::string bytes = "iType: ETH_TRIGGER\nid: only-type\n\n" // scores 1
                              "iType: ETH_TRIGGER\niCardModel: CM_Delta_240A\nid: differs\n\n" // 0
                              "iType: ETH_TRIGGER\niCardModel: CM_Delta_230A\nid: both-1\n\n"  // 2
                              "iCardModel: CM_Delta_230A\niType: ETH_TRIGGER\nid: both-2\n\n"; // 2
    int32_t opened = 0;
    qvtbx::RecordFile file(Write("d.dft", bytes).c_str(), &opened);
    ASSERT_EQ(Select(file, "ETH_TRIGGER", "CM_Delta_230A"), 1);
    EXPECT_EQ(Value(file, "id"), "both-1");

    // A record lacking the second key keeps the score of the first.
    ASSERT_EQ(Select(file, "ETH_TRIGGER", "CM_Delta_999A"), 1);
    EXPECT_EQ(Value(file, "id"), "only-type");

    // Nothing scores: the earlier selection stays.
    EXPECT_EQ(Select(file, "ETH_TRANSMIT", "CM_Delta_230A"), 0);
    EXPECT_EQ(Value(file, "id"), "only-type");
    EXPECT_EQ(file.SelectRecord(nullptr, nullptr, 0), 0);
}

TEST_F(RecordFileTest, ValuesCompareFromTheirFourthCharacter) {
    int32_t opened = 0;
    qvtbx::RecordFile file(
        Write("v.dft", "iType: xyzDelta_230A\nid: a\n\niType: ab\niCardModel: \nid: b\n").c_str(),
        &opened);
    ASSERT_EQ(Select(file, "CM_Delta_230A", "x"), 1);
    EXPECT_EQ(Value(file, "id"), "a");
    // Values of three characters or fewer all equal the empty text.
    ASSERT_EQ(Select(file, "CM_", ""), 1);
    EXPECT_EQ(Value(file, "id"), "b");
}

TEST_F(RecordFileTest, SeparatorLineBelongsToItsRecord) {
    const std::string bytes = "id: xxxone\n end: 1 \nid: xxxtwo\nend: 2\nend: 1\nid: xxxthree\n";
    int32_t opened = 0;
    qvtbx::RecordFile file(Write("r.dft", bytes).c_str(), &opened);
    ASSERT_EQ(file.SetRecordSeparator(nullptr), 0);
    ASSERT_EQ(file.SetRecordSeparator("end: 1"), 1);
    const char* key = "id";
    const char* one = "___one";
    ASSERT_EQ(file.SelectRecord(&key, &one, 1), 1);
    EXPECT_EQ(file.RecordStart(), 0);
    EXPECT_EQ(file.RecordEnd(), static_cast<int32_t>(bytes.find("id: xxxtwo")));
    EXPECT_EQ(Value(file, "end"), "1");
    const char* two = "___two";
    ASSERT_EQ(file.SelectRecord(&key, &two, 1), 1);
    EXPECT_EQ(Value(file, "end"), "2"); // the first of its lines with that key
    const char* three = "___three";
    ASSERT_EQ(file.SelectRecord(&key, &three, 1), 1); // the last record runs to the end
    EXPECT_EQ(file.RecordEnd(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(Value(file, "end"), "");
}

TEST_F(RecordFileTest, LongLineReadsInPiecesOf199) {
    const std::string longValue(196, 'v'); // "k: " + 196 = 199 characters
    const std::string bytes = "id: 00-first\nk: " + longValue + "\r\nafter: 1\n";
    int32_t opened = 0;
    qvtbx::RecordFile file(Write("l.dft", bytes).c_str(), &opened);
    EXPECT_EQ(Value(file, "k"), longValue);
    // The line end after 199 characters reads as an empty line, which ends the record.
    const char* key = "id";
    const char* value = "99-first";
    ASSERT_EQ(file.SelectRecord(&key, &value, 1), 1);
    EXPECT_EQ(file.RecordEnd(), static_cast<int32_t>(bytes.find("after")));
    EXPECT_EQ(Value(file, "after"), "");

    // A longer line is read as several lines: its tail becomes a key of its own.
    const std::string tail = "tail: 7";
    qvtbx::RecordFile split(Write("m.dft", "k: " + longValue + tail + "\n").c_str(), &opened);
    EXPECT_EQ(Value(split, "k"), longValue);
    EXPECT_EQ(Value(split, "tail"), "7");
}

TEST_F(RecordFileTest, ReadsTheFileAfreshAtEveryLookup) {
    int32_t opened = 0;
    const std::string path = Write("f.dft", "id: old\nother: 1\n");
    qvtbx::RecordFile file(path.c_str(), &opened);
    EXPECT_EQ(Value(file, "id"), "old");
    Write("f.dft", "id: new\nother: 1\n");
    EXPECT_EQ(Value(file, "id"), "new");
    fs::remove(path);
    EXPECT_EQ(Value(file, "id"), "");
}

} // namespace
