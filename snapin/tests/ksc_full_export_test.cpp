// Export To KSC of the full set-up through the host's application and document with the real
// snap-in, connected to the script-export chassis emulator (Ethernet, POS and ATM cards): the
// whole scripts, what the stand-in interpreter finds in them on that chassis, and the streams
// "Set Up Flows" of the same set-up leaves on the emulator's ports.
#include "host/base/command_ids.h"
#include "host/chassis/connection_list.h"
#include "ksc_check.h"
#include "script_writers/ksc_config_param_dlg.h"
#include "support/ksc_full_setup.h"
#include "test_setup/options_general_page.h"
#include "test_setup/options_sheet.h"
#include "test_setup/pretest_runs.h"
#include "test_setup/worker_clock.h"
#include "wickmere_host_fixture.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCConfigParamDlg;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// One unicast row of defineflows as the script gives it: its Tx port by name, its addresses by
// its endpoints and its frame size, a frame-size list's first entry for an "fz" cell.
struct ScriptRow {
    std::string flow;
    int port = -1;
    std::string source;
    std::string destination;
    uint32_t frameSize = 0;
};

std::vector<ScriptRow> UnicastRows(const std::string& script) {
    std::string text;
    for (char c : script) {
        if (c != '\r')
            text += c;
    }
    std::istringstream lines(text);
    std::map<std::string, std::pair<int, std::string>> nodes; // id: port, address
    std::set<std::string> groups;
    std::map<std::string, uint32_t> sizes;
    std::vector<std::vector<std::string>> flows;
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        const auto w = Words(line);
        if (w.size() == 1 || (w.size() == 2 && w[0] == "flowtest"))
            section = w[0];
        if (w.size() >= 5 && w[0] == "node")
            nodes[w[1].substr(0, w[1].find(':'))] = {std::stoi(w[2].substr(4)), w[4]};
        else if (w.size() >= 2 && w[0] == "mcgp")
            groups.insert(w[1]);
        else if (w.size() >= 3 && w[0] == "framesizes")
            sizes[w[1]] = uint32_t(std::stoul(w[2]));
        else if (section == "defineflows" && w.size() >= 3 && w[0][0] != '#')
            flows.push_back(w);
    }
    std::vector<ScriptRow> rows;
    for (const auto& w : flows) {
        const auto arrow = w[1].find("->");
        const std::string to = w[1].substr(arrow + 2);
        if (arrow == std::string::npos || groups.contains(to))
            continue;
        ScriptRow row;
        row.flow = w[2];
        const auto& from = nodes[w[1].substr(0, arrow)];
        row.port = from.first;
        row.source = from.second;
        row.destination = nodes[to].second;
        for (std::size_t k = 3; k < w.size() && row.frameSize == 0; ++k) {
            if (w[k].find(':') != std::string::npos || w[k].starts_with("lspIdx"))
                continue;
            row.frameSize = w[k].starts_with("fz") ? sizes[w[k]] : uint32_t(std::stoul(w[k]));
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Ipv4Text(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

// The script's IPv6 form: eight groups of four lower-case hexadecimal digits.
std::string Ipv6Text(const std::array<uint8_t, 16>& bytes) {
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[k]);
        text += pair;
        if (k % 2 == 1 && k + 1 < bytes.size())
            text += ":";
    }
    return text;
}

class KscFullThroughTheHost : public WickmereBehindTheHost {
protected:
    void SetUp() override {
        WickmereBehindTheHost::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartEmulator(FileText(SCRIPT_EXPORT_CHASSIS)));
        host::SaveConnections(app_->Profile(), app_->Connections());
        ASSERT_NO_FATAL_FAILURE(Connect());
        path_ = (dir_ / "full.ksc").string();
        document_->AddCommands(commands_);
    }
    void TearDown() override {
        Profile().Sheet().SetDialogRunner(nullptr);
        Profile().GetSetup().Groups().clear();
        WickmereBehindTheHost::TearDown();
    }
    // Exports with the test boxes `boxes` ticked; the script written.
    std::string Export(const std::vector<tbxui::ControlId>& boxes) {
        Profile().Sheet().SetDialogRunner(&runner_);
        prompt_.answerFile(tbxui::FileAnswer{path_, 1});
        runner_.then([boxes](tbxui::Dialog& d) {
            for (tbxui::ControlId box : boxes)
                d.controls().userClick(box);
            d.pressOk();
        });
        EXPECT_TRUE(commands_.dispatch(host::ID_EXPORT_TO_KSC));
        EXPECT_FALSE(frame_.boxes.empty());
        if (!frame_.boxes.empty()) {
            EXPECT_EQ(frame_.boxes.back().first, "File Saved " + path_);
        }
        std::string text = FileText(path_.c_str());
        if (std::getenv("KSC_PRINT") != nullptr)
            std::cout << text;
        return text;
    }
    // What ksc-check finds in the script, the ports checked on the emulated chassis too.
    std::vector<std::string> Problems(const std::string& text) {
        kscread::CheckReport report = kscread::CheckScript(text);
        kscread::CheckChassis(report, "127.0.0.1", emulators_.back()->Port());
        return report.problems;
    }

    // Presses the General options page's "Set Up Flows" and waits for its worker; its status.
    std::string SetUpFlows() {
        auto* options =
            dynamic_cast<wickmere::COptionsEx*>(Profile().Sheet().GetPage(wickmere::kOptionsPage));
        if (options == nullptr)
            return "<no options page>";
        wickmere::COptions& general = options->OptionsSheet().General();
        wickmere::ManualWorkerClock clock;
        general.SetWorkerClock(clock);
        general.onCreate();
        const std::size_t boxes = frame_.boxes.size();
        general.controls().userClick(wickmere::IDC_OPT_SETUP_FLOWS);
        if (general.controls().isEnabled(wickmere::IDC_OPT_SETUP_FLOWS)) // the check refused
            return frame_.boxes.size() > boxes ? frame_.boxes.back().first : "<refused>";
        clock.WaitForSleeper();
        clock.Advance(wickmere::kPreTestButtonsBackMs);
        general.WaitForPreTest();
        return frame_.status.empty() ? "" : frame_.status.back();
    }

    std::string path_;
    tbxui::CommandTable commands_;
};

TEST_F(KscFullThroughTheHost, TheFullSetUpGivesTheFullScript) {
    ASSERT_TRUE(tbx_examples::KscFullSetUp(Profile(), true));
    const std::string text = Export({CKSCConfigParamDlg::IDC_FRAME_LOSS});
    EXPECT_EQ(text, FileText(KSC_FULL_SCRIPT));
    EXPECT_EQ(Problems(text), std::vector<std::string>{});
}

TEST_F(KscFullThroughTheHost, WithoutTheAtmFlowAndWithTrackingTheTrackingScript) {
    ASSERT_TRUE(tbx_examples::KscFullSetUp(Profile(), false));
    tbx_examples::KscTrackingSettings(Profile());
    const std::string text =
        Export({CKSCConfigParamDlg::IDC_FRAME_LOSS, CKSCConfigParamDlg::IDC_PATHFINCH});
    EXPECT_EQ(text, FileText(KSC_FULL_TRACKING_SCRIPT));
    EXPECT_EQ(Problems(text), std::vector<std::string>{});
}

TEST_F(KscFullThroughTheHost, SetUpFlowsLeavesEachUnicastRowsStreamOnItsTxPort) {
    ASSERT_TRUE(tbx_examples::KscFullSetUp(Profile(), true));
    // A run refuses IMIX flows beside loads per port and frame sizes per flow: the ports take
    // stepped loads and the flows keep their own sizes.
    Profile().GetSetup().Parameters().test.steppedLoading = 1;
    Profile().GetSetup().Parameters().test.frameLenTabeling = 0;
    const auto rows = UnicastRows(Export({CKSCConfigParamDlg::IDC_FRAME_LOSS}));
    ASSERT_EQ(rows.size(), 7u); // the custom-frame flow has no row, the multicast flow is left
    EXPECT_EQ(SetUpFlows(), wickmere::kSetupDone);
    for (const ScriptRow& row : rows) {
        SCOPED_TRACE(row.flow);
        ASSERT_GE(row.port, 0);
        const FlowPortRecord& port = Profile().GetSetup().Ports().entries[size_t(row.port)]->engine;
        const chassis_sim::PortAddress place{int32_t(port.hub), int32_t(port.slot),
                                             int32_t(port.port)};
        bool found = false;
        std::string held;
        for (const auto& stream : emulators_.back()->Tbx50().StreamTraffic().Streams(place)) {
            const bool v6 = row.source.find(':') != std::string::npos;
            const std::string source =
                v6 ? Ipv6Text(stream.frame.ipv6.source) : Ipv4Text(stream.source_ip);
            const std::string destination =
                v6 ? Ipv6Text(stream.frame.ipv6.destination) : Ipv4Text(stream.destination_ip);
            // The script's sizes hold the CRC ("sizewcrc yes"), the stream's length not.
            found = found || (source == row.source && destination == row.destination &&
                              stream.length + tbx_examples::kKscCrcLength == row.frameSize);
            held.append("\n  ")
                .append(source)
                .append(" -> ")
                .append(destination)
                .append(", ")
                .append(std::to_string(stream.length))
                .append(" bytes");
        }
        EXPECT_TRUE(found) << row.source << " -> " << row.destination << ", " << row.frameSize
                           << " bytes on Port" << row.port << "; the port holds:" << held;
    }
    EXPECT_TRUE(emulators_.back()->UnknownCommands().empty());
}

} // namespace
} // namespace wickmere_test
