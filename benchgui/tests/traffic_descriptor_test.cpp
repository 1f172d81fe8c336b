// The call set-up keys of the Setup section: the order written, the defaults of a file without
// them, a round trip of every field, the byte keys read as text and the keys matched exactly;
// and the load and save of a whole configuration carrying them.
#include "bench_fixture.h"

#include "benchgui/core/sig_file.h"
#include "benchgui/core/traffic_descriptor.h"

#include "tbx/settings/profile.h"

#include <cstring>
#include <sstream>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;

class CallSetupKeys : public testing::BenchFixture {
protected:
    void SetUp() override { file = path("calls.sig").string(); }
    // The record is taken by value and returned after the read, so a test can preset fields and
    // see which of them the file replaces and which stay.
    BenchTrafficDescriptor readBack(BenchTrafficDescriptor start = {}) {
        const profile::Document doc(file);
        ReadTrafficDescriptor(doc, start);
        return start;
    }
    // The descriptor's lines go into SigKeyLines, setup.write() hands them to the document, and
    // doc.save() puts them on disk. The && keeps that order and stops at the first step that
    // fails, so a half-built section is not saved.
    void writeOut(const BenchTrafficDescriptor& record) {
        profile::Document doc(file);
        SigKeyLines setup(doc, "Setup");
        ASSERT_TRUE(WriteTrafficDescriptor(setup, record) && setup.write());
        ASSERT_TRUE(doc.save());
    }
    // The "key=value" lines of the Setup section, in file order.
    std::vector<std::string> setupLines() {
        std::istringstream in(read(file));
        std::vector<std::string> lines;
        bool inSetup = false;
        for (std::string line; std::getline(in, line);) {
            // getline splits at the line feed only. The carriage return has to go first, or the
            // header would read "[Setup]\r" and never match.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty() && line[0] == '[') {
                inSetup = line == "[Setup]";
            } else if (inSetup && !line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::string file;
};

void expectDefaults(const BenchTrafficDescriptor& d) {
    EXPECT_EQ(d.Reserved, 0u);
    EXPECT_EQ(d.FwdTrafficDesc, 6u);
    EXPECT_EQ(d.BwdTrafficDesc, 6u);
    for (const uint32_t v : {d.FwdPCR0, d.FwdPCR01, d.FwdSCR0, d.FwdSCR01, d.FwdMBS0, d.FwdMBS01,
                             d.BwdPCR0, d.BwdPCR01, d.BwdSCR0, d.BwdSCR01, d.BwdMBS0, d.BwdMBS01}) {
        EXPECT_EQ(v, 350u);
    }
    EXPECT_EQ(d.FwdQOS, 0);
    EXPECT_EQ(d.BwdQOS, 0);
    EXPECT_EQ(d.BbcClass, 16);
    EXPECT_EQ(d.TimingReq, 0);
    EXPECT_EQ(d.BbcTrafficType, 0);
    EXPECT_EQ(d.BbcSusceptibleToClipping, 0);
}

TEST_F(CallSetupKeys, AMissingFileGivesTheDefaultsAndClearsTheFirstWord) {
    BenchTrafficDescriptor start{};
    // Every byte is set to 0x5A so that no field can look right by being zero from the start; the
    // read has to assign each one, Reserved included.
    std::memset(&start, 0x5A, sizeof start);
    expectDefaults(readBack(start));
}

TEST_F(CallSetupKeys, TwentyKeysInOrderWithALeadingBlankAndEveryFieldComesBack) {
    BenchTrafficDescriptor d{};
    d.Reserved = 0xDEADBEEF;
    // The list follows the key order and v starts at 1, so the fields get 101 to 114. The seventh,
    // FwdMBS01, holds 107 and must appear on line index 6.
    uint32_t v = 1;
    for (uint32_t* f : {&d.FwdTrafficDesc, &d.FwdPCR0, &d.FwdPCR01, &d.FwdSCR0, &d.FwdSCR01,
                        &d.FwdMBS0, &d.FwdMBS01, &d.BwdTrafficDesc, &d.BwdPCR0, &d.BwdPCR01,
                        &d.BwdSCR0, &d.BwdSCR01, &d.BwdMBS0, &d.BwdMBS01}) {
        *f = 100 + v++; // every field its own value: swapped keys show
    }
    d.FwdQOS = 1;
    d.BwdQOS = 2;
    d.BbcClass = 3;
    d.TimingReq = 2;
    d.BbcTrafficType = 8;
    d.BbcSusceptibleToClipping = 32;
    writeOut(d);
    const std::vector<std::string> lines = setupLines();
    // Stops the test here if a key is missing, since lines[19] is read below.
    ASSERT_EQ(lines.size(), kTrafficDescriptorKeys);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, lines[i].find('=')), TrafficDescriptorKeys()[i]);
    }
    EXPECT_EQ(lines[0], "FwdTrafficDesc= 101");
    EXPECT_EQ(lines[6], "FwdMSB01= 107");
    EXPECT_EQ(lines[19], "BbcSusceptinleToClipping= 32");
    BenchTrafficDescriptor back = readBack();
    d.Reserved = 0; // never written, cleared on read
    // Compares raw bytes up to Reserved2, so a field before it that was lost or swapped shows up
    // without being named here. Reserved2 and what follows are left out.
    EXPECT_EQ(std::memcmp(&back, &d, offsetof(BenchTrafficDescriptor, Reserved2)), 0);
}

TEST_F(CallSetupKeys, ByteKeysReadByTheirLeadingNumber) {
    // Text without a leading number gives 0, and trailing letters are dropped, so 12abc gives 12.
    // Numbers outside 0 to 255 leave the field alone. Starting at 7 tells "left alone" from "read
    // as 0".
    struct Case {
        const char* value;
        uint8_t expected; // the field starts at 7
    } cases[] = {
        {"", 0}, {"3", 3}, {"12abc", 12}, {"abc", 0}, {"255", 255}, {"300", 7}, {"-1", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(profile::writeString(file, "Setup", "BbcClass", c.value));
        BenchTrafficDescriptor start{};
        start.BbcClass = 7;
        EXPECT_EQ(readBack(start).BbcClass, c.expected);
    }
}

// The first three keys are spelled like the fields, not like the keys of the file, and are
// ignored. FwdPCR0 is a real key, but 99999999999 is above the 4294967295 of a uint32_t, so it
// takes its default of 350.
TEST_F(CallSetupKeys, KeysMatchOnlyAsWritten) {
    ASSERT_TRUE(profile::writeString(file, "Setup", "FwdMBS01", "11"));
    ASSERT_TRUE(profile::writeString(file, "Setup", "BwdMBS01", "12"));
    ASSERT_TRUE(profile::writeString(file, "Setup", "BbcSusceptibleToClipping", "32"));
    ASSERT_TRUE(profile::writeString(file, "Setup", "FwdPCR0", "99999999999"));
    expectDefaults(readBack());
}

TEST_F(CallSetupKeys, TheConfigurationLoadAndSaveCarryThem) {
    data.SigFilePath = file;
    data.TestParams.TrafficDescriptor.FwdTrafficDesc = 2;
    data.TestParams.TrafficDescriptor.FwdPCR01 = 1000;
    data.TestParams.TrafficDescriptor.BwdMBS01 = 77;
    ASSERT_TRUE(SaveSigFile(data, {}));
    // Clears what was just saved, so the values checked after the load can only come from the
    // file.
    data.TestParams.TrafficDescriptor = {};
    ASSERT_TRUE(LoadSigFile(data, {}));
    EXPECT_EQ(data.TestParams.TrafficDescriptor.FwdTrafficDesc, 2u);
    EXPECT_EQ(data.TestParams.TrafficDescriptor.FwdPCR01, 1000u);
    EXPECT_EQ(data.TestParams.TrafficDescriptor.BwdMBS01, 77u);
    // The default of 16 applies only when the key is absent. Here the save wrote the 0 it held,
    // and that 0 comes back.
    EXPECT_EQ(data.TestParams.TrafficDescriptor.BbcClass, 0); // written as held
    const std::string text = read(file);
    // Pins the place of the call set-up keys in the file: after the custom sizes.
    EXPECT_LT(text.find("CustomSizesArray"), text.find("FwdTrafficDesc")) << text;
}

} // namespace
} // namespace benchgui
