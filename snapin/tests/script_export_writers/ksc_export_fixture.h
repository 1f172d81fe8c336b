// A set-up of the snap-in's own records for the script export: Delta-110 ports with one IPv4
// network each, flows between them, the host's message boxes recorded, the dialogs scripted.
#pragma once

#include "records/recording_host.h"
#include "records/records_fixture.h"
#include "script_export/ksc_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace wickmere_test {

// Gives the export tests a snap-in object filled by hand and a way to read back what the export
// wrote. Port, Flow and Group append records to the set-up, Export runs the exporter with scripted
// answers in place of dialogs, and Script, Section and Boxes return the file and the host's
// messages. Ports come before the flows that use them and flows before their groups, because each
// refers to the other by index.
inline constexpr int32_t kDelta110Model = 40;

// The Save As answer and the test choice, as a user would give them.
class ScriptedDialogs : public wickmere::ksc::CKSCExport::Dialogs {
public:
    std::string AskFileName(const std::string& startDir) override {
        askedIn.push_back(startDir);
        return path;
    }
    bool ChooseTests(wickmere::ksc::CKSCExport::ExportTestSlots& slots) override {
        ++testChoices;
        // A refusal leaves the caller's slots untouched, but it has been counted.
        if (!ok)
            return false;
        slots = chosen;
        return true;
    }
    std::string path;
    bool ok = true;
    // The position belongs to the test: FRAME_LOSS goes in slot 2, LATENCY in slot 4.
    wickmere::ksc::CKSCExport::ExportTestSlots chosen{};
    std::vector<std::string> askedIn;
    int testChoices = 0;
};

class KscExportTest : public RecordsTest {
public:
    using RecordsTest::Object;
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, hostPorts_);
        // Answers and boxes are cleared because some tests call SetUp again midway to begin a
        // second set-up.
        dialogs_ = {};
        host_.boxes.clear();
        dialogs_.path = (dir_ / "out.ksc").string();
        dialogs_.chosen[2] = "FRAME_LOSS";
    }
    void TearDown() override {
        Object().GetSetup().Groups().clear();
        RecordsTest::TearDown();
    }

    wickmere::CPortData& Port(int32_t slot, int32_t number, uint8_t lastOctet,
                              int32_t model = kDelta110Model) {
        wickmere::CPortData& port = AddPort({model, 0, slot, number, {10, 0, 0, lastOctet}});
        FlowPortRecord& r = port.engine;
        r.speed = 8;
        r.ipAddress[0] = 10;
        r.ipAddress[3] = lastOctet;
        const uint8_t mac[6] = {0, 0x0a, 0x3b, 0, uint8_t(slot), lastOctet};
        std::memcpy(r.medium.ethernet.macAddress, mac, 6);
        port.SetBackgroundPattern("0000");
        // Goes with the port just added: state[i] belongs to port i, and 1 means in use.
        Object().GetSetup().Ports().state.push_back(1);
        return port;
    }
    wickmere::CFlowData& Flow(const char* name, int32_t type, int32_t tx, int32_t rx) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, type, tx, rx);
        // MAC and IPv4 addresses are taken from the ports, so both must exist by now.
        flow->LoadMacsFromPorts();
        flow->LoadIPv4FromPorts();
        // With the 4 CRC bytes below this makes a 64-byte frame.
        flow->GetFlowRecord()->frameLength = 60;
        flow->crcLength = 4;
        flow->GetFlowRecord()->tagField = 1;
        wickmere::CFlowData& made = *flow;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
        return made;
    }
    // Members are flow indexes, in the order of the Flow calls.
    wickmere::CGroupData& Group(const char* name, std::vector<uint32_t> members) {
        auto group = std::make_unique<wickmere::CGroupData>(name);
        for (uint32_t m : members)
            group->AddFlow(m, true);
        Object().GetSetup().Groups().push_back(std::move(group));
        return *Object().GetSetup().Groups().back();
    }
    // Two Delta-110 ports, a UDP flow each way in group "G1".
    void Demo() {
        Port(0, 2, 1);
        Port(0, 3, 2);
        Flow("F1", kFlowUdp, 0, 1);
        Flow("F2", kFlowUdp, 1, 0);
        Group("G1", {0, 1});
    }

    void Export() {
        wickmere::ksc::CKSCExport exporter(&Object().GetSetup(), &Object());
        exporter.Run(dialogs_);
    }
    std::string Script() const {
        // Binary mode keeps CR LF as written. A missing file reads as empty text.
        std::ifstream in(dialogs_.path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The script's text from the line holding `from` up to the line holding `to` (not included),
    // line feeds for CR LF.
    std::string Section(const std::string& from, const std::string& to) const {
        std::string text = Script();
        std::string plain;
        for (char c : text) {
            if (c != '\r')
                plain += c;
        }
        const auto begin = plain.find(from);
        if (begin == std::string::npos)
            return "<no " + from + ">";
        // The search starts behind `from`, so the end marker cannot match inside it. An empty or
        // missing `to` lets the section run to the end of the script.
        const auto end = to.empty() ? std::string::npos : plain.find(to, begin + from.size());
        return plain.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host_.boxes)
            texts.push_back(box.first);
        return texts;
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray hostPorts_;
    ScriptedDialogs dialogs_;
};

} // namespace wickmere_test
