// Whole section texts of set-ups made of the snap-in's own records.
#include "ksc_export_fixture.h"

#include <sstream>

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCExport;

// The first word of every line of a section after its keyword line.
std::vector<std::string> Keys(const std::string& section) {
    std::vector<std::string> keys;
    std::istringstream lines(section);
    std::string line;
    std::getline(lines, line); // the keyword
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        if (words >> key)
            keys.push_back(key);
    }
    return keys;
}

// The value of a key's line ("" when the key has no line; "<none>" when it has none).
std::string Value(const std::string& section, const std::string& key) {
    const auto at = section.find("   " + key + " ");
    if (at == std::string::npos)
        return "<none>";
    const auto end = section.find('\n', at);
    const auto value = section.find_first_not_of(' ', at + 3 + key.size());
    return value >= end ? "" : section.substr(value, end - value);
}

class KscSections : public KscExportTest {
public:
    std::string Defaults() { return Section("\ntestdefaults\n", "\n\n").substr(1); }
};

TEST_F(KscSections, TestDefaultsWriteTheSlotsOfTheirMode) {
    Demo();
    Object().m_options.stopOnError = 0;
    Export();
    EXPECT_EQ(Keys(Defaults()),
              (std::vector<std::string>{
                  "learningrate", "CyclicFlowArps", "cyclicflows", "cyclicflowsskipaddr",
                  "showloading", "offeredload", "testinteractive", "sizewcrc", "readbackdelay",
                  "socketlinkport", "learningcount", "statusmessagefilter", "flowmode",
                  "flowcontrol", "erroraction", "RatePerFlowUnit", "ResultDataSpeedUnit",
                  "ResultL2Adjustment", "cyclicarpingwaittime", "arpextrawaittime",
                  "EnableTimestamp", "EnableDhcp", "NumOfDhcpTrials", "DhcpRate",
                  "DhcpResponseWaitTime", "reducedburstscheduler", "enableuniquearprequest"}));
    EXPECT_EQ(Value(Defaults(), "testinteractive"), "no");
    EXPECT_EQ(Value(Defaults(), "erroraction"), "IGNORE");

    SetUp();
    Demo();
    Object().m_portEntries[0]->engine.rsvpTeEnable = 1;
    Export();
    EXPECT_EQ(Keys(Defaults()),
              (std::vector<std::string>{"learningrate", "cyclicflows", "offeredload",
                                        "testinteractive", "sizewcrc", "readbackdelay",
                                        "socketlinkport", "learningcount", "flowcontrol",
                                        "mplstimeout"}));
}

TEST_F(KscSections, ThroughputLinesFollowTheSearchMode) {
    struct Case {
        int mode;
        const char* flags;
        bool scale;
        bool steps;
    };
    const Case cases[] = {{1, "0:0:1", true, false}, {2, "0:1:0", false, true},
                          {3, "0:1:1", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        Demo();
        dialogs_.chosen[0] = "THRUPUT";
        auto& search = Object().m_perTest.throughput.search[0];
        Object().m_perTest.throughput.searchMode = c.mode;
        search = {10, 1, 95, 10, 0.5, 0.25, 0.5f};
        Export();
        const std::string text = Defaults();
        EXPECT_EQ(Value(text, "thruputSMMR"), "10.00000:1.00000:95.00000:0.50000");
        EXPECT_EQ(Value(text, "definethruput"), "0.25000");
        EXPECT_EQ(Value(text, "thruputRSB"), c.flags);
        EXPECT_EQ(Value(text, "thruputscale"), c.scale ? "0.50000" : "<none>");
        EXPECT_EQ(Value(text, "thruputstepload"), c.steps ? "10.00000" : "<none>");
        EXPECT_EQ(Value(text, "thruputstepcount"), c.steps ? "9" : "<none>");
    }
}

TEST_F(KscSections, ThroughputStepCounts) {
    EXPECT_EQ(CKSCExport::ThroughputStepCount(10, 100, 10), 10);
    EXPECT_EQ(CKSCExport::ThroughputStepCount(10, 95, 10), 9);
    EXPECT_EQ(CKSCExport::ThroughputStepCount(10, 95, 0), 1);
}

TEST_F(KscSections, TheUniqueArpCommentStartsTwoSpacesAfterTheWidestValue) {
    Demo();
    Object().m_groupRateUnit = 0; // "percentage" and its four spaces are the widest value
    Export();
    const std::string text = Defaults();
    const auto line = text.substr(text.find("   enableuniquearprequest"));
    const auto rate = text.substr(text.find("   RatePerFlowUnit"));
    const auto valueAt = rate.find("percentage");
    EXPECT_EQ(line.find("# Do not use"), valueAt + std::string("percentage    ").size() + 2);
}

} // namespace
} // namespace wickmere_test
