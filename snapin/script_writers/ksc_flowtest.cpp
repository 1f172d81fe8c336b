// One "flowtest" block per chosen test: 35 line slots, then the trailers.
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_messages.h"
#include "tbx/settings/app_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace wickmere::ksc {

namespace {

constexpr int kBlockSlots = 35;
constexpr int kMsPerSecond = 1000;
constexpr double kMsPerSecondReal = 1000.0;
constexpr int kNamesPerRow = 5;
constexpr int kImixIndent = 17;
constexpr int kNoSignatureIndent = 23;
constexpr const char* kSlotWords[] = {"THRUPUT", "JUMBO",  "FRAME_LOSS",        "SNAP",
                                      "LATENCY", "JITTER", "LATENCY_OVER_TIME", "PATHFINCH"};

std::string Key(const std::string& keyword, const std::string& value) {
    return "   " + keyword + " " + value + "\n";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* Backoff(int32_t method) {
    switch (method) {
    case 0:
        return "constant";
    case 1:
        return "independent";
    case 2:
        return "dependent";
    default:
        return "";
    }
}

const char* Training(int32_t mode) {
    switch (mode) {
    case 3:
        return "FULL";
    case 2:
        return "RX_ONLY";
    case 1:
        return "NO";
    default:
        return "";
    }
}

const char* ArpFrequency(int32_t frequency) {
    switch (frequency) {
    case 0:
        return "Default";
    case 1:
        return "PerLoadIter";
    case 2:
        return "PerFrameSizeIter";
    default:
        return "PerLoadandFrameSizeIter";
    }
}

void TrimTail(std::string& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\\' || text.back() == '\n'))
        text.pop_back();
}

int Digits(int count) { return static_cast<int>(std::to_string(std::max(count, 0)).size()); }

} // namespace

bool CKSCExport::GroupHasPlainFlow(int groupIndex) const {
    const CGroupData& group = *setup_->Groups()[static_cast<std::size_t>(groupIndex)];
    for (int i : GroupMembers(group)) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        if (flow.active != 0 && flow.imixFlag == 0 && !flow.IsCustomFrame())
            return true;
    }
    return false;
}

std::string CKSCExport::ImixGroupList() const {
    if (setup_->Tables().imix.empty())
        return "";
    std::string text;
    int names = 0;
    for (int p = 0; p < PortCount(); ++p) {
        if (!PortActive(p))
            continue;
        bool sends = false;
        for (int i = 0; i < FlowCount() && !sends; ++i) {
            const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
            sends = flow.active != 0 && flow.imixFlag != 0 && flow.txPort == p &&
                    setup_->IsFlowInActiveGroup(i);
        }
        if (!sends)
            continue;
        text += "g_imix_" + std::to_string(p) + " ";
        if (++names % kNamesPerRow == 0)
            text += " \\\n" + Spaces(kImixIndent);
    }
    TrimTail(text);
    return text;
}

std::string CKSCExport::WriteConnect() {
    const std::string appName = std::filesystem::path(host_->SettingsFile()).stem().string();
    const tbx::settings::AppProfile profile(appName);
    const int count = profile.getInt("GENERAL", "NumConnections", 0) +
                      profile.getInt("GENERAL", "IPV6Connections", 0);
    std::string lines;
    for (int n = 0; n < count; ++n) {
        const std::string section = profile.getString("GENERAL", "Section" + std::to_string(n), "");
        if (profile.getInt(section, "Serial", 0) == 0 && profile.getInt(section, "Check", 1) != 0)
            lines += "   connect " + profile.getString(section, "ComOrIP", "") + "\n";
    }
    if (lines.empty()) {
        Show(kNoConnection, kWarningBox);
        lines = "   connect     #KSC Export: No connection specified!\n";
    }
    return lines;
}

std::string CKSCExport::IncludeGroups() const {
    const auto groups = setup_->Groups().size();
    std::string value;
    if (customFlowCount == FlowCount()) {
        // The custom flow group is named only when the group writer wrote it.
        if (customFlowGroup)
            value = "group" + std::to_string(groups) + " ";
    } else {
        for (std::size_t g = 0; g < groups; ++g) {
            if (setup_->Groups()[g]->active != 0 && GroupHasPlainFlow(static_cast<int>(g)))
                value += "group" + std::to_string(g) + " ";
        }
        if (customFlowCount > 0 && customFlowGroup)
            value += "group" + std::to_string(groups) + " ";
    }
    if (groupOthers)
        value += "groupOthers ";
    return value + ImixGroupList();
}

std::string CKSCExport::NoSignatureLine(int digits) const {
    std::string line = "   Tx_with_NoSignature ";
    for (std::size_t k = 1; k <= unsignedFlows.size(); ++k) {
        line += FlowName(unsignedFlows[k - 1], digits);
        line += k % kNamesPerRow == 0 ? " \\\n" + Spaces(kNoSignatureIndent) : " ";
    }
    TrimTail(line);
    return line + "\n";
}

void CKSCExport::WriteFlowTest(int slot, int serial) {
    const Setup& s = *setup_;
    const std::string type = s.Parameters().exportTests[static_cast<std::size_t>(slot) - 1];
    const std::string lower = Lower(type);
    const bool rsvp = rsvpMode;
    const auto& t = s.Parameters().perTest.throughput;
    const auto& o = s.Parameters().options;
    const auto& p = s.Parameters().test;
    const auto& l = s.Parameters().learning;
    const std::string number = std::to_string(serial);
    std::array<std::string, kBlockSlots> slots{};

    slots[0] = Key("testname", "Test_" + number);
    slots[1] = WriteConnect();
    slots[2] = Key("testtype", type);
    if (type == kSlotWords[0]) {
        if (t.testType == 0) {
            slots[3] = "   thruputtype standard\n";
        } else if (!mplsFlows) {
            slots[3] = "   thruputtype asymmetric\n";
            std::string up;
            std::string down;
            for (std::size_t g = 0; g < s.Groups().size(); ++g) {
                const CGroupData& group = *s.Groups()[g];
                const bool plain = group.active != 0 && GroupHasPlainFlow(static_cast<int>(g));
                const std::string name = "group" + std::to_string(g);
                if (group.name == t.upstreamGroup) {
                    if (plain)
                        up = name;
                    else
                        up += ImixGroupList();
                }
                if (group.name == t.downstreamGroup) {
                    if (plain)
                        down = name;
                    else
                        down += ImixGroupList();
                }
            }
            slots[4] = Key("includeupstreamgroup", up);
            slots[5] = Key("includedownstreamgroup", down);
            slots[6] = Key("upstreambackoffdependency", Backoff(t.search[0].asymMethod));
            slots[7] = Key("downstreambackoffdependency", Backoff(t.search[1].asymMethod));
        }
    }
    slots[8] = Key("testtime", FormatInt(p.duration));
    slots[9] =
        Key("stepcount",
            FormatInt(p.steppedLoading != 0 ? p.numberOfLoads : s.Tables().customLoads.iterations));
    const char* report = type == "SNAP"                ? "0:0:0:0:0:1"
                         : type == "LATENCY_OVER_TIME" ? "0:0:0:0:0:0"
                                                       : "1:1:1:0:0:0";
    slots[10] = Key("ReportAFGRTS", report);
    if (!rsvp && (o.skipPort != 0 || o.skipLearn != 0 || o.skipSetup != 0)) {
        const std::string fields = std::string(o.skipPort == 1 ? "0" : "1") +
                                   ":0:" + (o.skipLearn == 1 ? "0" : "1") + ":" +
                                   (o.skipSetup == 1 ? "0" : "1") + ":1:0";
        slots[11] =
            "   StepwisePDLFTR " + fields + Spaces(5) + "#KSC Export: Stepwise DHCP disabled\n";
    }
    slots[12] = Key("training", Training(l.mode));
    if (!rsvp || multicastFlows)
        slots[13] = Key("ArpFrequency", ArpFrequency(l.arpFrequency));
    if (type == "LATENCY_OVER_TIME")
        slots[14] =
            Key("bucketinterval", FormatReal(s.Parameters().perTest.latencyOverTimeInterval));
    slots[15] = Key("includegroups", IncludeGroups());
    if (type == "JITTER") {
        std::string buckets;
        for (double bound : s.Tables().latencyBuckets)
            buckets += FormatReal(bound) + " ";
        slots[16] = Key("buckets", buckets);
    }
    slots[17] = Key("logfilename", "RW_Test" + number + "Log.log");
    if (rsvp && mplsFlows)
        slots[18] = Key("mplslabelfilename", lower + "mpls.txt");
    else
        slots[18] = Key("reportfilename", lower + "Result.csv");
    slots[19] = Key("capfilename", "CaptureFileName.txt");
    if (!rsvp) {
        slots[20] = Key("statusmessagefilename", "RW_Test" + number + "_StatusLog.log");
        slots[21] =
            Key("tracklatency", p.latencyResultType == 0 ? "minimum/maximum" : "average/maximum");
    }
    slots[22] = Key("autocontinuous", p.continuous != 0 ? "yes" : "no");
    if (!rsvp)
        slots[23] = Key("autocontinuousprintresults", "no");
    if (o.delayBeforeTransmitMs != 0)
        slots[24] = Key("delaybeforetx", FormatReal(o.delayBeforeTransmitMs / kMsPerSecondReal));
    else if (rsvp)
        slots[24] = Key("delaybeforetx", "0.001");
    if (o.staggerStartMs != 0)
        slots[25] = Key("staggerstart", FormatUnsigned(static_cast<uint32_t>(o.staggerStartMs)));
    if (type == "SNAP" && !rsvp)
        slots[26] = Key("SnapSC", FormatReal(s.Parameters().perTest.snapStart * kMsPerSecond) +
                                      ":" + FormatInt(s.Parameters().perTest.snapCount));
    if (p.frameSizeAutomation != 0) {
        std::string sizes;
        if (p.steppedFrameSizes != 0) {
            sizes = FormatInt(p.frameSizeStart) + ":" + FormatInt(p.frameSizeEnd) + ":" +
                    FormatInt(p.frameSizeStep);
        } else {
            for (uint32_t size : p.frameSizeArray)
                sizes += FormatInt(size) + " ";
        }
        slots[27] = Key("framesizes", sizes);
    }
    const bool bursts = p.frameCountOrDuration != 0 && type != kSlotWords[0];
    if (!rsvp) {
        slots[28] = "   DIEnabled " + std::string(o.dataIntegrity != 0 ? "yes" : "no") + "   \n";
        slots[29] =
            "   AllowJumboFrame " + std::string(p.allowJumboFrame != 0 ? "yes" : "no") + "   \n";
    }
    if (l.frameSizeState == 1)
        slots[30] = Key("learningframesz", FormatUnsigned(static_cast<uint32_t>(l.frameLength)));
    if (!rsvp) {
        slots[31] = "   DurationUnit " + std::string(bursts ? "bursts" : "seconds") + "   \n";
        if (bursts)
            slots[32] = "   burstcount " + FormatUnsigned(p.burstCount) + "   \n";
        if (s.Parameters().cosWizard.rateSettingEnabled != 0) {
            std::string line = "   includeprovisions";
            for (int entry : provisions)
                line += " prov" + std::to_string(entry);
            slots[33] = line + "\n";
        }
    }
    if (!unsignedFlows.empty() && (!rsvp || multicastFlows))
        slots[34] = NoSignatureLine(Digits(FlowCount()));

    m_sink.Write("\nflowtest " + number + "\n");
    for (const auto& line : slots)
        m_sink.Write(line);
    WriteSampleIteration();
    if (rsvp) {
        if (multicastFlows)
            WriteIgmpSettings();
        WritePacketRate(slot);
        return;
    }
    if (s.Parameters().frameLossFilter.enabled != 0)
        WriteFrameLossFilter(slot);
    if (type == "PATHFINCH")
        WriteTrackingFilters();
}

} // namespace wickmere::ksc
