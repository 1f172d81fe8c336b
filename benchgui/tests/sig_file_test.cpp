/*
 * Runs LoadSigFile and SaveSigFile against real files and checks the model, the bytes on disk and
 * the messages that result. Input is put in key by key through the profile functions or as one raw
 * text, then a load fills data, the model that the steps of a test share. Messages gather in
 * shown, so a test that counts them over several rounds clears it before each load. A refused load
 * must leave the model as it was, and a failed save must leave the old file and the modified flag.
 */
#include "bench_fixture.h"
#include "test_paths.h"

#include "benchgui/core/sig_file.h"
#include "benchgui/core/sig_sections.h"

#include "tbx/settings/profile.h"

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;
using testing::BenchFixture;

class SigFile : public BenchFixture {
protected:
    // Only the path is set and no file is made, so a test that writes nothing first works on a
    // missing file.
    void SetUp() override { data.SigFilePath = path("test.sig").string(); }
    // ASSERT_TRUE returns from this helper only. The calling test goes on after a failed write,
    // though it is marked as failed.
    void setKey(const std::string& key, const std::string& value) {
        ASSERT_TRUE(profile::writeString(data.SigFilePath, "Setup", key, value));
    }
    PortInfoList ports;
};

TEST_F(SigFile, MissingFileLoadsTheDefaults) {
    EXPECT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(data.SigFileVersion, kUnversionedSigFile);
    EXPECT_EQ(data.CreateTabularReport, 1);
    EXPECT_EQ(data.ReportFilenamePacketLoss, "PacketLo");
    EXPECT_EQ(data.HTMLIndexFile, "index.html");
    EXPECT_EQ(data.TestParams.DisableQVDisplay, 1u);
    EXPECT_EQ(data.TestParams.NumberofTrials, 50);
    EXPECT_EQ(data.TestParams.DelayAfterTransmit, 2);
    EXPECT_EQ(data.TestParams.SpareCount, 1000);
    EXPECT_EQ(data.TestParams.StatusInterval, 1u);
    // Index 0 is no test number and stays 0; tests 1 to 4 hold the defaults.
    EXPECT_EQ(data.TestDuration, (std::array<int16_t, 5>{0, 60, 100, 10, 2}));
    EXPECT_EQ(data.TestNoOfTrials, (std::array<int16_t, 5>{0, 1, 20, 1, 50}));
    EXPECT_EQ(data.TestInitialRate, (std::array<double, 5>{0, 100, 50, 50, 50}));
    EXPECT_DOUBLE_EQ(data.TestMinRate[3], 0.1);
    EXPECT_DOUBLE_EQ(data.TestTolerance, 0.5);
    EXPECT_DOUBLE_EQ(data.TestBackOff, 5.0);
    EXPECT_EQ(data.MaxPacketSize, 1518);
    EXPECT_EQ(data.KeepFRPVCActive, 1);
    EXPECT_EQ(data.Topology, kFalse);
    EXPECT_EQ(data.ConfigModified, kFalse);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SigFile, SetupValuesReadAsTheirKeysSay) {
    // Each row pins one reading rule. Topology is true for 1 but not for 2, while StopOnError
    // turns 5 into 1. A leading blank is skipped and &H10 is hexadecimal, giving 16. Halves round
    // to the even neighbour, so 24.5 gives 24 and 25.5 gives 26. A stored version of 0 counts as
    // 2300.
    const struct {
        const char* key;
        const char* value;
        std::function<int64_t(const ModuleData&)> field;
        int64_t expected;
    } cases[] = {
        {"Topology", "2", [](const ModuleData& d) { return d.Topology; }, kFalse},
        {"StopOnError", "5", [](const ModuleData& d) { return d.TestParams.StopOnError; }, 1},
        {"DisableQVDisplay", "0", [](const ModuleData& d) { return d.TestParams.DisableQVDisplay; },
         0},
        {"MeasurantMode", " 255", [](const ModuleData& d) { return d.TestParams.MeasurantMode; },
         255},
        {"TestDuration 1", "&H10", [](const ModuleData& d) { return d.TestDuration[1]; }, 16},
        {"NoOfTrials 2", " 24.5", [](const ModuleData& d) { return d.TestNoOfTrials[2]; }, 24},
        {"NoOfTrials 3", " 25.5", [](const ModuleData& d) { return d.TestNoOfTrials[3]; }, 26},
        {"SigFileVersion", "2107", [](const ModuleData& d) { return d.SigFileVersion; }, 2107},
        {"SigFileVersion", "0", [](const ModuleData& d) { return d.SigFileVersion; }, 2300},
    };
    // The file is not emptied between rounds, so keys pile up. That is harmless here because each
    // value is acceptable, and the second SigFileVersion row replaces the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        setKey(c.key, c.value);
        LoadSigFile(data, ports);
        EXPECT_EQ(c.field(data), c.expected);
    }
    setKey("Topology", "1");
    LoadSigFile(data, ports);
    EXPECT_EQ(data.Topology, kTrue);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SigFile, LongTextIsCutTo254Characters) {
    setKey("ReportFilenameLatency", std::string(300, 'x'));
    LoadSigFile(data, ports);
    EXPECT_EQ(data.ReportFilenameLatency, std::string(254, 'x'));
}

// A value that does not fit takes its key's default; the rest still loads, one message names
// the file and each key and value, and the configuration counts as modified.
TEST_F(SigFile, ValuesThatDoNotFitTakeTheirDefaultsAndAreReported) {
    // Three of the five values do not fit: 70000, the 1E9 meant for an int16_t, and 256, one past
    // the 255 that MeasurantMode accepts. The other two, 77 and 1500, show that a bad key does not
    // stop the keys around it from loading.
    setKey("TrialLength", "70000");
    setKey("MeasurantMode", "256");
    setKey("InitialRate 4", "77");
    setKey("MaxPacketSize", "1500");
    setKey("TestDuration 2", "1E9");
    LoadSigFile(data, ports);
    EXPECT_EQ(data.TestParams.TrialLength, 10);
    EXPECT_EQ(data.TestParams.MeasurantMode, 1);
    EXPECT_EQ(data.TestDuration[2], 100);
    EXPECT_DOUBLE_EQ(data.TestInitialRate[4], 77);
    EXPECT_EQ(data.MaxPacketSize, 1500);
    EXPECT_EQ(data.ConfigModified, kTrue);
    // Has to be an ASSERT, since shown[0] is read next and would be out of bounds if no message
    // had come.
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0].text;
    EXPECT_NE(text.find(data.SigFilePath), std::string::npos);
    EXPECT_NE(text.find("[Setup] TrialLength=70000"), std::string::npos);
    EXPECT_NE(text.find("[Setup] MeasurantMode=256"), std::string::npos);
    EXPECT_NE(text.find("[Setup] TestDuration 2=1E9"), std::string::npos);
}

// Values that fit their fields but lie outside their dialogs' ranges are treated alike: the
// Setup keys, the per-test keys, the rate keys and the learning mode's list.
TEST_F(SigFile, ValuesOutsideTheirDialogsRangesTakeTheirDefaultsAndAreReported) {
    // Many rows sit just past an end of the range: 61 trials, a rate of 100.5 percent, a learning
    // mode of 3. The last column is the key's default, which must replace the value; clamping to
    // the nearest end would give 60 trials instead of 50.
    const struct {
        const char* key;
        const char* value;
        std::function<double(const ModuleData&)> field;
        double dflt;
    } cases[] = {
        {"TrialLength", "-1", [](const ModuleData& d) { return d.TestParams.TrialLength; }, 10},
        {"MinPacketSize", "-1", [](const ModuleData& d) { return d.MinPacketSize; }, 64},
        {"MaxPacketSize", "32768", [](const ModuleData& d) { return d.MaxPacketSize; }, 1518},
        {"StepPacketSize", "0", [](const ModuleData& d) { return d.StepPacketSize; }, 64},
        {"DelayAfterTransmit", "0",
         [](const ModuleData& d) { return d.TestParams.DelayAfterTransmit; }, 2},
        {"NumberofTrials", "61", [](const ModuleData& d) { return d.TestParams.NumberofTrials; },
         50},
        {"LearningMode", "3", [](const ModuleData& d) { return d.TestParams.LearningMode; }, 1},
        {"TestDuration 2", "0", [](const ModuleData& d) { return d.TestDuration[2]; }, 100},
        {"NoOfTrials 4", "61", [](const ModuleData& d) { return d.TestNoOfTrials[4]; }, 50},
        {"InitialRate 1", "0", [](const ModuleData& d) { return d.TestInitialRate[1]; }, 100},
        {"StepPercent 3", "0", [](const ModuleData& d) { return d.TestStepPercent[3]; }, 10},
        {"MinRate 1", "-1", [](const ModuleData& d) { return d.TestMinRate[1]; }, 0.1},
        {"MaxRate 2", "100.5", [](const ModuleData& d) { return d.TestMaxRate[2]; }, 100},
        {"Tolerence", "0", [](const ModuleData& d) { return d.TestTolerance; }, 0.5},
        {"AcceptableLossRate", "101", [](const ModuleData& d) { return d.TestAcceptableLoss; }, 0},
        {"BackOff", "-5", [](const ModuleData& d) { return d.TestBackOff; }, 5},
    };
    for (const auto& c : cases) {
        // Emptying the file leaves one bad key per round. Without this the bad keys of earlier
        // rounds would be reported again, and the flag and the message could come from them.
        write(data.SigFilePath, "");
        setKey(c.key, c.value);
        shown.clear();
        ASSERT_TRUE(LoadSigFile(data, ports)) << c.key;
        EXPECT_DOUBLE_EQ(c.field(data), c.dflt) << c.key;
        EXPECT_EQ(data.ConfigModified, kTrue) << c.key;
        ASSERT_EQ(shown.size(), 1u) << c.key;
        // The message quotes the value as it was typed in the file, not the default that took its
        // place.
        EXPECT_NE(shown[0].text.find(std::string("[Setup] ") + c.key + "=" + c.value),
                  std::string::npos)
            << shown[0].text;
    }
}

// The ends of the ranges are inside them.
TEST_F(SigFile, ValuesAtTheEndsOfTheirRangesLoadWithoutAWord) {
    const struct {
        const char* key;
        const char* value;
        std::function<double(const ModuleData&)> field;
    } cases[] = {
        {"StepPacketSize", "1", [](const ModuleData& d) { return d.StepPacketSize; }},
        {"LearningMode", "0", [](const ModuleData& d) { return d.TestParams.LearningMode; }},
        {"TestDuration 1", "999", [](const ModuleData& d) { return d.TestDuration[1]; }},
        {"NoOfTrials 2", "1", [](const ModuleData& d) { return d.TestNoOfTrials[2]; }},
        {"InitialRate 3", "0.01", [](const ModuleData& d) { return d.TestInitialRate[3]; }},
        {"StepPercent 4", "0.001", [](const ModuleData& d) { return d.TestStepPercent[4]; }},
        {"MaxRate 1", "100", [](const ModuleData& d) { return d.TestMaxRate[1]; }},
        {"Tolerence", "0.01", [](const ModuleData& d) { return d.TestTolerance; }},
        {"AcceptableLossRate", "100", [](const ModuleData& d) { return d.TestAcceptableLoss; }},
        {"BackOff", "0", [](const ModuleData& d) { return d.TestBackOff; }},
    };
    for (const auto& c : cases) {
        write(data.SigFilePath, "");
        setKey(c.key, c.value);
        shown.clear();
        ASSERT_TRUE(LoadSigFile(data, ports)) << c.key;
        // The expected number is parsed from the same text that went into the file, so the table
        // needs no column for it. A row whose value equals the key's default, such as 100 for
        // MaxRate 1, is proved by the missing message rather than by the number.
        EXPECT_DOUBLE_EQ(c.field(data), std::atof(c.value)) << c.key;
        EXPECT_TRUE(shown.empty()) << c.key;
    }
}

TEST_F(SigFile, DefaultConfigurationSavedIntoAnEmptyFileEqualsTheGoldenFile) {
    LoadSigFile(data, ports);
    // Raised by hand so that the check after the save can see it being cleared; the load has left
    // it at kFalse.
    data.ConfigModified = kTrue;
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(data.ConfigModified, kFalse);
    EXPECT_EQ(data.SigFileVersion, kProgramVersion);
    const std::string saved = read(data.SigFilePath);
    EXPECT_EQ(saved, read(std::string(BENCHGUI_TEST_DATA) + "/default.sig"));
    // Numbers are written with a blank after the equals sign, and lines end in CR LF.
    EXPECT_NE(saved.find("SigFileVersion= 3023\r\n"), std::string::npos);
    // A second save of the same model must give the same bytes, so saving neither moves keys nor
    // adds lines or blanks.
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(read(data.SigFilePath), saved);
}

TEST_F(SigFile, SaveThenLoadGivesTheSameModel) {
    // Loading the missing file first fills the model with valid defaults. A bare ModuleData could
    // hold values outside the ranges, which the later load would replace.
    LoadSigFile(data, ports);
    data.VendorName = "Acme";
    data.TestTolerance = 0.25;
    data.TestInitialRate[2] = 42.5;
    data.TestNoOfTrials[4] = 7;
    data.Topology = kTrue;
    data.TestParams.RouterTest = 1;
    ASSERT_TRUE(SaveSigFile(data, ports));
    // A fresh model, so the values checked below can only have come from the file. It has no path
    // of its own until the next line.
    ModuleData again;
    again.SigFilePath = data.SigFilePath;
    LoadSigFile(again, ports);
    EXPECT_EQ(again.VendorName, "Acme");
    EXPECT_DOUBLE_EQ(again.TestTolerance, 0.25);
    EXPECT_DOUBLE_EQ(again.TestInitialRate[2], 42.5);
    EXPECT_EQ(again.TestNoOfTrials[4], 7);
    EXPECT_EQ(again.Topology, kTrue);
    EXPECT_EQ(again.TestParams.RouterTest, 1u);
}

// A file that cannot be written is reported, keeps its old bytes and leaves the configuration
// modified.
TEST_F(SigFile, SaveThatCannotWriteKeepsTheOldFileAndTheModifiedFlag) {
    write(data.SigFilePath, "[Setup]\r\nVendorName=Old\r\n");
    std::filesystem::permissions(data.SigFilePath, std::filesystem::perms::owner_read);
    // Clearing the write permission does not stop a privileged user such as root. The save would
    // then succeed and the test would fail for no reason, so it is skipped.
    if (::access(data.SigFilePath.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running with rights that write read-only files";
    }
    data.ConfigModified = kTrue;
    EXPECT_FALSE(SaveSigFile(data, ports));
    EXPECT_EQ(data.ConfigModified, kTrue);
    EXPECT_EQ(read(data.SigFilePath), "[Setup]\r\nVendorName=Old\r\n");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to write " + data.SigFilePath);
}

TEST_F(SigFile, SaveIntoAMissingFolderIsReported) {
    data.SigFilePath = path("missing/folder.sig").string();
    data.ConfigModified = kTrue;
    EXPECT_FALSE(SaveSigFile(data, ports));
    EXPECT_EQ(data.ConfigModified, kTrue);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to write " + data.SigFilePath);
    EXPECT_EQ(shown[0].type, kMbCritical);
    // The save must not create the folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

// A value the profile functions cannot store (a line break in a text) fails the save the same
// way, and the file keeps its old bytes.
TEST_F(SigFile, ATextThatCannotBeStoredFailsTheSaveWhole) {
    write(data.SigFilePath, "[Setup]\r\nVendorName=Old\r\n");
    data.TestComment = "two\nlines";
    data.ConfigModified = kTrue;
    EXPECT_FALSE(SaveSigFile(data, ports));
    EXPECT_EQ(read(data.SigFilePath), "[Setup]\r\nVendorName=Old\r\n");
    EXPECT_EQ(data.ConfigModified, kTrue);
    // Nothing was loaded here, so the version is still its starting 0. A save that fails must not
    // stamp kProgramVersion into the model.
    EXPECT_EQ(data.SigFileVersion, 0);
}

TEST_F(SigFile, AFileBeyondASaneSizeIsRefusedWithOneMessage) {
    // The comma expression creates the empty file first and then yields its path, because
    // resize_file needs a file that exists. Growing it gives one byte more than the limit without
    // building that much data in memory.
    std::filesystem::resize_file((write(data.SigFilePath, ""), data.SigFilePath),
                                 kMaxSigFileBytes + 1);
    data.VendorName = "Kept";
    EXPECT_FALSE(LoadSigFile(data, ports));
    EXPECT_EQ(data.VendorName, "Kept");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("too large"), std::string::npos);
}

// A good configuration past the settings files' 1 MB bound (long comment lines) is read and
// saved again whole up to the configuration file's own bound.
TEST_F(SigFile, AConfigurationOverAMegabyteLoadsAndSavesWhole) {
    // Each line is 1000 characters plus "; " and CR LF, 1004 bytes, so 1200 lines make 1,204,800
    // bytes, above the 1,048,576 of a megabyte.
    constexpr size_t kCommentLines = 1200;
    constexpr size_t kCommentLength = 1000;
    std::string text;
    for (size_t i = 0; i < kCommentLines; ++i) {
        text += "; " + std::string(kCommentLength, 'c') + "\r\n";
    }
    text += "[Setup]\r\nVendorName=Long\r\n";
    // Guards the premise: if kMaxFileBytes were raised above this text, the test would still pass
    // but no longer show anything.
    ASSERT_GT(text.size(), profile::kMaxFileBytes);
    write(data.SigFilePath, text);
    ASSERT_TRUE(LoadSigFile(data, ports));
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(shown.empty()) << shown.front().text;
    EXPECT_EQ(data.VendorName, "Long");
    data.VendorName = "Longer";
    ASSERT_TRUE(SaveSigFile(data, ports));
    const std::string saved = read(data.SigFilePath);
    // The 4 added to the length stands for "; " and CR LF, so the prefix compared is the whole
    // comment block and a cut anywhere in it shows.
    EXPECT_TRUE(saved.starts_with(text.substr(0, kCommentLines * (kCommentLength + 4))));
    // Cleared so that the name checked after the reload cannot be the one still held in memory.
    data.VendorName.clear();
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(data.VendorName, "Longer");
}

// A file of other bytes, or text with no [Setup] section, is no configuration: the open one
// stays as it was. An empty file is a new configuration and loads the defaults.
TEST_F(SigFile, AFileThatIsNoConfigurationIsRefusedAndTheOpenOneStays) {
    // The binary row passes its length, 16, because the bytes hold zeros at which a plain C string
    // would end. Its literal is split after \x7f because E is a hex digit and would be taken into
    // the escape.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"binary bytes", std::string("\x7f"
                                     "ELF\x02\x01\x01\0\0\0\x03\0>\0\0\0",
                                     16)},
        {"text without a Setup section", "[Other]\r\nVendorName=Them\r\n"},
        {"text without any section", "just a note\r\n"},
    };
    for (const auto& c : cases) {
        write(data.SigFilePath, c.bytes);
        data.VendorName = "Kept";
        data.ConfigModified = kTrue;
        shown.clear();
        EXPECT_FALSE(LoadSigFile(data, ports)) << c.what;
        EXPECT_EQ(data.VendorName, "Kept") << c.what;
        EXPECT_EQ(data.ConfigModified, kTrue) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        // The message names the resolved path, not SigFilePath as it was set.
        EXPECT_EQ(shown[0].text, profile::resolve(data.SigFilePath).string() +
                                     " is not a configuration file; it was not loaded.")
            << c.what;
    }
    write(data.SigFilePath, "");
    shown.clear();
    EXPECT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(data.VendorName, "Vendor");
    EXPECT_TRUE(shown.empty());
    // The section name is matched without regard to case, so [setup] makes this a configuration.
    write(data.SigFilePath, "[setup]\r\nVendorName=Ours\r\n");
    EXPECT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(data.VendorName, "Ours");
}

// The port and pair sections are reached through the section table: the save empties every
// listed port's sections and writes the usable ones; the load picks the layout by version.
struct Calls {
    std::vector<std::string> seen;
};
Calls& calls() {
    static Calls c;
    return c;
}

TEST_F(SigFile, SectionsOfOtherPartsAreReachedThroughTheTable) {
    calls().seen.clear();
    // The table is shared by the whole program, so the handlers set here stay in force until they
    // are replaced. The end of the test puts empty ones back, or later loads and saves would still
    // call these.
    SetSigSectionHandler(
        SigSection::PortSections,
        {[](SigContext&) { calls().seen.emplace_back("read ports"); },
         [](SigContext& c) {
             calls().seen.push_back("write " + std::to_string(c.portIndex));
             SigWriter(c.doc, GetPortSectionName(c.ports, c.portIndex)).text("Speed", " 1");
             return true;
         }});
    SetSigSectionHandler(SigSection::LegacyPortSections,
                         {[](SigContext&) { calls().seen.emplace_back("read legacy"); }, nullptr});
    // The second entry has 0 as its fifth number and gets no write call, while the first and third
    // are written as 1 and 3: portIndex counts from 1 and keeps the place in the list. The first
    // three numbers form the section name, so {0, 3, 1} is 000003001.
    ports = {{0, 3, 1, 0, 1, ""}, {0, 3, 2, 0, 0, ""}, {1, 0, 0, 0, 3, ""}};
    write(data.SigFilePath,
          "[000003002]\r\nSpeed=2\r\n[P 1]\r\nGeneric=1\r\n[009009009]\r\nX=1\r\n");
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(calls().seen, (std::vector<std::string>{"write 1", "write 3"}));
    // Both sections existed before the save. [P 1] and the section of the port that is not written
    // are emptied, while 009009009 belongs to no listed port and keeps its key.
    EXPECT_EQ(profile::keyNames(data.SigFilePath, "P 1").size(), 0u);
    EXPECT_EQ(profile::keyNames(data.SigFilePath, "000003002").size(), 0u);
    EXPECT_EQ(profile::getString(data.SigFilePath, "000003001", "Speed", "", 255), "1");
    EXPECT_EQ(profile::getString(data.SigFilePath, "009009009", "X", "", 255), "1");

    LoadSigFile(data, ports);
    // The save stamped the current version, so the load before this line took the new layout. With
    // 2299 the same file goes to the legacy reader.
    setKey("SigFileVersion", "2299");
    LoadSigFile(data, ports);
    EXPECT_EQ(calls().seen.back(), "read legacy");
    // Entries 0 and 1 are the two writes, so the first load after the save is entry 2.
    EXPECT_EQ(calls().seen[2], "read ports");
    SetSigSectionHandler(SigSection::PortSections, {});
    SetSigSectionHandler(SigSection::LegacyPortSections, {});
}

TEST_F(SigFile, LoadEmptiesThePairCountButKeepsTheBlock) {
    data.Pairs = std::make_unique<PairBlock>(2);
    data.PairCount = 2;
    LoadSigFile(data, ports);
    EXPECT_EQ(data.PairCount, 0);
    EXPECT_NE(data.Pairs, nullptr);
    // PairCount decides what can be reached, not the block: with a count of 0 even record 0 is
    // refused although its memory is still there.
    PortPairStruct record{};
    EXPECT_FALSE(GetPortPair(data, 0, record));
}

} // namespace
} // namespace benchgui
