// The "[Flow Core]" section: every key's format, malformed values and value rules in one table,
// then what decides which lines are read at all.
#include "core/bounded_line_reader.h"
#include "core/flow_settings.h"
#include "tbx/testkit/resource_budget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

using namespace RillwayApi;

class FlowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() /
               ("flowengine_settings_" + std::to_string(::getpid()) + ".ini");
    }
    void TearDown() override { std::filesystem::remove(path); }

    FlowCoreOptions LoadText(const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        FlowCoreOptions options;
        options.Express = true; // Load starts from the defaults whatever was there
        options.Load(path.string());
        return options;
    }
    FlowCoreOptions LoadSection(const std::string& lines) {
        return LoadText("[Other]\nExpress= 1\n[Flow Core]\n" + lines + "\n");
    }

    std::filesystem::path path;
};

struct KeyCase {
    const char* line;
    std::function<int64_t(const FlowCoreOptions&)> field;
    int64_t expected;
};

#define FIELD(name) [](const FlowCoreOptions& o) { return static_cast<int64_t>(o.name); }

TEST_F(FlowSettingsTest, EveryKeyReadsItsValueByItsFormatAndRules) {
    const KeyCase cases[] = {
        {"Express= 1", FIELD(Express), 1},
        {"Express=1", FIELD(Express), 1},
        {"Express=    3", FIELD(Express), 1},
        {"DumpInput= 7", FIELD(DumpInput), 1},
        {"DumpHistogram= 1", FIELD(DumpHistogram), 1},
        {"OneAS= 0", FIELD(OneAS), 0},
        {"OneAS= x", FIELD(OneAS), 0},
        {"UseRouteFile= 1", FIELD(UseRouteFile), 1},
        {"HideBgpProxy =1", FIELD(HideBgpProxy), 0}, // a blank before "=" is malformed
        {"ICMP_ID= AB", FIELD(ICMP_ID), 0xAB00},
        {"ICMP_ID= 1234", FIELD(ICMP_ID), 0x1234},
        {"ICMP_ID= 12345", FIELD(ICMP_ID), 0x1234},
        {"ICMP_ID= 7", FIELD(ICMP_ID), 0x7000},
        {"ICMP_ID= fE", FIELD(ICMP_ID), 0xFE00},
        {"ICMP_ID= 12g4", FIELD(ICMP_ID), 0x1200},
        {"ICMP_ID= xyz", FIELD(ICMP_ID), 0},
        {"ICMP_ID=", FIELD(ICMP_ID), 0},
        {"CyclicSupportAll= 0", FIELD(CyclicSupportAll), 0},
        {"ArpDstIp= 0", FIELD(ArpDstIp), 0},
        {"ArpExtraWaitTime= -3", FIELD(ArpExtraWaitTime), -3},
        {"ArpExtraWaitTime= x", FIELD(ArpExtraWaitTime), 0},
        {"CyclicArpingWaitTime= 700", FIELD(CyclicArpingWaitTime), 700},
        {"CyclicArpingWaitTime= -1", FIELD(CyclicArpingWaitTime), 0xFFFFFFFF},
        {"ClassicGigCardArpWaitTime= x", FIELD(ClassicGigCardArpWaitTime), 500},
        {"ClassicGigCardArpWaitTime= 900", FIELD(ClassicGigCardArpWaitTime), 900},
        {"QvSetTimeout= 250", FIELD(QvSetTimeout), 250},
        {"QvSetTimeout= 0", FIELD(QvSetTimeout), 1},
        {"QvSetTimeout= -5", FIELD(QvSetTimeout), 2147483647},
        {"QvSetTimeout= 4294967295", FIELD(QvSetTimeout), 2147483647},
        {"QvSetTimeout= abc", FIELD(QvSetTimeout), 15000},
        {"SupportClockFreq40MHz= 1", FIELD(SupportClockFreq40MHz), 1},
        {"MinFramesizeClassicPOS= 64", FIELD(MinFramesizeClassicPOS), 64},
        {"DelayForLoadSetupTm= 10", FIELD(DelayForLoadSetupTm), 10},
        {"DIErrorEnabled= 1", FIELD(DIErrorEnabled), 1},
        {"SleepTime= 250", FIELD(SleepTime), 250},
        {"PreLearningPhaseDelay= 5", FIELD(PreLearningPhaseDelay), 5},
        {"L2TrainingTxDurationElongation= 1", FIELD(L2TrainingTxDurationElongation), 1},
        {"ExternalTimeReferenceDelay= 5", FIELD(ExternalTimeReferenceDelay), 12},
        {"ExternalTimeReferenceDelay= 0", FIELD(ExternalTimeReferenceDelay), 12},
        {"ExternalTimeReferenceDelay= 11", FIELD(ExternalTimeReferenceDelay), 12},
        {"ExternalTimeReferenceDelay= 12", FIELD(ExternalTimeReferenceDelay), 12},
        {"ExternalTimeReferenceDelay= 100", FIELD(ExternalTimeReferenceDelay), 100},
        {"ExternalTimeReferenceDelay= -1", FIELD(ExternalTimeReferenceDelay), 0xFFFFFFFE},
        {"ExternalTimeReferenceDelay= x", FIELD(ExternalTimeReferenceDelay), 0xFFFFFFFF},
        {"OverwriteChassisSyncMode= 1", FIELD(OverwriteChassisSyncMode), 1},
        {"txprompt= 1", FIELD(txprompt), 1},
        {"ToolvaneVerSupportDelta110IgmpMultiVlan= 3200000",
         FIELD(ToolvaneVerSupportDelta110IgmpMultiVlan), 0x3200000},
        {"ToolvaneVerSupportDelta110IgmpMultiVlan= 0x31F0001",
         FIELD(ToolvaneVerSupportDelta110IgmpMultiVlan), 0x31F0001},
        {"ToolvaneVerSupportDelta110IgmpMultiVlan= z",
         FIELD(ToolvaneVerSupportDelta110IgmpMultiVlan), 0x31E0000},
        {"LibCmdMinTimeInterval= 20", FIELD(LibCmdMinTimeInterval), 20},
        {"LibCmdExtraDelayDuration= 20", FIELD(LibCmdExtraDelayDuration), 20},
        {"LibCmdExtraDelayInsertFreq= 20", FIELD(LibCmdExtraDelayInsertFreq), 20},
        {"StatusCheckTimeoutDs3= 2", FIELD(StatusCheckTimeoutDs3), 2},
        {"StatusCheckTimeoutE1T1= 3", FIELD(StatusCheckTimeoutE1T1), 3},
        {"StatusCheckTimeoutChannel= 4", FIELD(StatusCheckTimeoutChannel), 4},
        {"StatusCheckTimeoutPvc= 5", FIELD(StatusCheckTimeoutPvc), 5},
        {"DlciGlobalNumberingConvention= 0", FIELD(DlciGlobalNumberingConvention), 0},
        {"DlciGlobalNumberingConvention= x", FIELD(DlciGlobalNumberingConvention), 1},
        {"FlowWanDebug= 1", FIELD(FlowWanDebug), 1},
        {"FlowWanDebug= x", FIELD(FlowWanDebug), 0},
        {"NeighborDiscoveryWaitTime= 9", FIELD(NeighborDiscoveryWaitTime), 9},
        {"ProbeDuringNeighborDiscovery= 0", FIELD(ProbeDuringNeighborDiscovery), 0},
        {"ProbeDuringNeighborDiscovery= x", FIELD(ProbeDuringNeighborDiscovery), 1},
        {"NumBitsForIPv6Prefix= 64", FIELD(NumBitsForIPv6Prefix), 64},
        {"AlternateKeyHash= 0", FIELD(AlternateKeyHash), 0},
        {"AlternateKeyHash= x", FIELD(AlternateKeyHash), 1},
        {"StrayStreamsPerPort= 80", FIELD(StrayStreamsPerPort), 80},
        {"StrayStreamsPerPort= x", FIELD(StrayStreamsPerPort), 0},
        {"10GigDeficitIdleCount= 0", FIELD(TenGigDeficitIdleCount), 0},
        {"110CustomStreamId= 0", FIELD(OneTenCustomStreamId), 0},
        {"OLoadPacketBased= 1", FIELD(OLoadPacketBased), 1},
        {"StartOfTxSamplingDelay= 900", FIELD(StartOfTxSamplingDelay), 900},
        {"StartOfTxSamplingDelay= x", FIELD(StartOfTxSamplingDelay), 600},
        {"WriteBackMulticastGroupOrientedResults= 1", FIELD(WriteBackMulticastGroupOrientedResults),
         1},
        {"WriteBackMulticastGroupOrientedResults= 2", FIELD(WriteBackMulticastGroupOrientedResults),
         0},
        {"VerifyTxStart= 2", FIELD(VerifyTxStart), 0},
        {"VerifyTxStart= 1", FIELD(VerifyTxStart), 1},
        {"NoAtmArpReply= 1", FIELD(NoAtmArpReply), 1},
        // The first key that is a prefix of the line reads it.
        {"DumpInputX= 1", FIELD(DumpInput), 0},
        {"expressed= 1", FIELD(Express), 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(c.field(LoadSection(c.line)), c.expected) << c.line;
    }
    EXPECT_FLOAT_EQ(
        LoadSection("Delta110FwVerSupportIgmpMultiVlan= 2.5").Delta110FwVerSupportIgmpMultiVlan,
        2.5F);
    EXPECT_FLOAT_EQ(
        LoadSection("Delta110FwVerSupportIgmpMultiVlan= two").Delta110FwVerSupportIgmpMultiVlan,
        2.0F);
}

TEST_F(FlowSettingsTest, APrefixLineCountsAsItsKeyAndOverridesAnEarlierValue) {
    const FlowCoreOptions options = LoadSection("DumpInput= 1\nDumpInputX= 1");
    EXPECT_FALSE(options.DumpInput);
}

TEST_F(FlowSettingsTest, DefaultsWithoutFileOrWithoutTheExactSectionLine) {
    FlowCoreOptions missing;
    missing.Express = true;
    missing.Load((path.parent_path() / "no-such-dir" / "rillwy.ini").string());
    for (const std::string& text :
         {std::string("[Flow Core] \nOneAS= 0\n"), std::string("[flow core]\nOneAS= 0\n"),
          std::string(" [Flow Core]\nOneAS= 0\n"), std::string("OneAS= 0\n")}) {
        const FlowCoreOptions options = LoadText(text);
        EXPECT_TRUE(options.OneAS) << text;
        EXPECT_FALSE(options.Express) << text;
    }
    EXPECT_TRUE(missing.OneAS);
    EXPECT_FALSE(missing.Express);
    EXPECT_EQ(missing.QvSetTimeout, 15000);
    EXPECT_EQ(missing.ICMP_ID, 0xAAAA);
    EXPECT_EQ(missing.historyFileName, "histlog.csv");
}

TEST_F(FlowSettingsTest, ReadingEndsAtTheNextSection) {
    const FlowCoreOptions options = LoadSection("OneAS= 0\n[Next]\nExpress= 1");
    EXPECT_FALSE(options.OneAS);
    EXPECT_FALSE(options.Express);
}

// A line longer than 149 characters is read in pieces of 149: its start is a line of its own, and
// so is the rest, which ends the section when it starts with "[".
TEST_F(FlowSettingsTest, OverlongLinesAreReadInPieces) {
    FlowCoreOptions options = LoadSection("OneAS= 0\nUseRouteFile= 1" + std::string(134, ' ') +
                                          "Express= 1\nSleepTime= 40");
    EXPECT_FALSE(options.OneAS);
    EXPECT_TRUE(options.UseRouteFile);
    EXPECT_TRUE(options.Express);
    EXPECT_EQ(options.SleepTime, 40u);

    options = LoadSection("UseRouteFile= 1" + std::string(134, ' ') + "[Next]\nExpress= 1");
    EXPECT_TRUE(options.UseRouteFile);
    EXPECT_FALSE(options.Express);

    // A long comment before the section does not hide it.
    options = LoadText("[Other]\n;" + std::string(300, 'x') + "\n[Flow Core]\nOneAS= 0\n");
    EXPECT_FALSE(options.OneAS);
}

TEST_F(FlowSettingsTest, WindowsLineEndsAndUnknownLinesAreFine) {
    const FlowCoreOptions options =
        LoadText("[Flow Core]\r\n; comment\r\nSleepTime= 40\r\nUnknown= 3\r\nOneAS= 0\r\n");
    EXPECT_EQ(options.SleepTime, 40u);
    EXPECT_FALSE(options.OneAS);
}

TEST_F(FlowSettingsTest, EveryLoadStartsFromTheDefaults) {
    FlowCoreOptions& options = FlowOptions();
    std::ofstream(path, std::ios::binary) << "[Flow Core]\nSleepTime= 40\n";
    options.Load(path.string());
    EXPECT_EQ(FlowOptions().SleepTime, 40u);
    std::ofstream(path, std::ios::binary) << "[Flow Core]\nOneAS= 0\n";
    options.Load(path.string());
    EXPECT_EQ(FlowOptions().SleepTime, 100u);
    options.Load("");
}

TEST(SectionHeaderTest, ReadsUpToTheExactHeaderInLinesOfAtMost99Characters) {
    std::istringstream found("a\n[Flow Core]\nrest\n");
    EXPECT_TRUE(ReadSectionHeader(found, "[Flow Core]"));
    std::string next;
    std::getline(found, next);
    EXPECT_EQ(next, "rest");

    // A line longer than 99 characters does not end the search; its rest is a line of its own.
    std::istringstream overlong(std::string(100, 'x') + "\n[Flow Core]\nrest\n");
    EXPECT_TRUE(ReadSectionHeader(overlong, "[Flow Core]"));
    std::getline(overlong, next);
    EXPECT_EQ(next, "rest");
    std::istringstream split(std::string(99, 'x') + "[Flow Core]\n");
    EXPECT_TRUE(ReadSectionHeader(split, "[Flow Core]"));
    std::istringstream joined(std::string(98, 'x') + "[Flow Core]\n");
    EXPECT_FALSE(ReadSectionHeader(joined, "[Flow Core]"));
    EXPECT_TRUE(KeyMatches("SleepTime= 4", "SleepTime"));
    EXPECT_FALSE(KeyMatches("Sleep", "SleepTime"));
}

struct CraftedSettings {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    uint32_t sleepTime; // 100 is the default
};

TEST(CraftedSettingsTest, EachFileIsReadWithinItsBudget) {
    using namespace std::chrono_literals;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("crafted-" + std::to_string(::getpid()) + ".ini");
    const auto write = [](const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
    const std::string head = "[Flow Core]\nSleepTime= 40\n";
    const CraftedSettings cases[] = {
        {"a 100 MB line of NUL bytes",
         [&](const auto& f) {
             write(f, head);
             std::filesystem::resize_file(f, std::size_t{100} << 20);
         },
         100},
        {"10 MB of line ends", [&](const auto& f) { write(f, head + std::string(10 << 20, '\n')); },
         100},
        {"line ends up to the limit",
         [&](const auto& f) { write(f, head + std::string((1 << 20) - head.size(), '\n')); }, 40},
        {"a line up to the limit",
         [&](const auto& f) { write(f, head + std::string(1000000, 'x')); }, 40},
        {"CR only",
         [&](const auto& f) { write(f, "[Flow Core]\rSleepTime= 40\r" + std::string(1000, '\r')); },
         100},
        {"binary bytes and NUL",
         [&](const auto& f) {
             std::string text = head;
             for (int i = 0; i < 100000; ++i) {
                 text += static_cast<char>(i * 13);
             }
             write(f, text);
         },
         40},
    };
    for (const CraftedSettings& c : cases) {
        c.make(path);
        FlowCoreOptions options;
        const auto spent = tbx::testkit::measure([&] { options.Load(path.string()); });
        EXPECT_EQ(options.SleepTime, c.sleepTime) << c.what;
        EXPECT_LE(spent.time, tbx::testkit::timeBudget(100ms)) << c.what;
        if (tbx::testkit::kMemoryMeasured) {
            EXPECT_LE(spent.memory, 10 * tbx::testkit::kMiB) << c.what;
        }
    }
    std::filesystem::remove(path);
}

TEST(BoundedLineReaderTest, PiecesLineEndsAndLongLines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> pieces;
        std::vector<bool> ended;
    };
    const Case cases[] = {
        {"short lines", "ab\r\n\ncd", {"ab", "", "cd"}, {true, true, true}},
        {"a line of the limit", "abcd\nef\n", {"abcd", "ef"}, {true, true}},
        {"a line of the limit and a CR", "abcd\r\nef", {"abcd", "ef"}, {true, true}},
        {"a long line", "abcdefghij\n", {"abcd", "efgh", "ij"}, {false, false, true}},
        {"a CR inside a long line", "abcd\rxyz\n", {"abcd", "\rxyz"}, {false, true}},
        {"CR only", "a\rb\rc", {"a\rb\r", "c"}, {false, true}},
        {"NUL bytes", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, {true}},
    };
    for (const Case& c : cases) {
        std::istringstream stream(c.text);
        BoundedLineReader reader(stream, 4);
        std::vector<std::string> pieces;
        std::vector<bool> ended;
        std::string piece;
        while (reader.Next(piece)) {
            pieces.push_back(piece);
            ended.push_back(reader.LineEnded());
        }
        EXPECT_EQ(pieces, c.pieces) << c.what;
        EXPECT_EQ(ended, c.ended) << c.what;
    }
}

} // namespace
