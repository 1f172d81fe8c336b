// The script command and its driver: the file, the tests, the checks, the endpoint tables and
// the sections in their order, written whole beside the target and renamed over it at the end.
#include "object/wickmere_in.h"
#include "script_export/ksc_endpoints.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_messages.h"
#include "tbx/settings/whole_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace wickmere::ksc {

CKSCExport::CKSCExport(Setup* setup, const PageHost* host)
    : host_(host), setup_(setup),
      exportTests_(setup != nullptr ? &setup->Parameters().exportTests : nullptr) {}

namespace {

constexpr const char* kFlowTestTitle = "flowtest";
// Step words of a flow record: the source fields (IP, port, MAC and the four VLAN tag words)
// and the destination fields (IP, port, MAC).
constexpr int kSourceStepWords[] = {1, 3, 5, 8, 9, 10, 11};
constexpr int kDestinationStepWords[] = {0, 2, 4};

bool AnyWord(const FlowFlowRecord& record, const int* words, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        if (record.variableSteps[words[k]] != 0)
            return true;
    }
    return false;
}

// True when a file can be made in the target's folder under the target's name.
bool CanCreate(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.filename().empty() || fs::is_directory(target, ec))
        return false;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (fs::exists(target, ec) && ::access(target.c_str(), W_OK) != 0)
        return false;
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::vector<KscMulticastGroup> MulticastGroups(const Setup& setup) {
    std::vector<KscMulticastGroup> groups;
    for (const auto& group : setup.MulticastGroups()) {
        KscMulticastGroup entry{group->GetAddress(), {}};
        for (int32_t port : group->receiverPorts) {
            KscGroupReceiver receiver{port, false, {}};
            if (const auto* list = group->FindPortVlans(port); list != nullptr) {
                receiver.hasVlanList = true;
                receiver.vlans.assign(list->begin() + 1, list->end());
            }
            entry.receivers.push_back(std::move(receiver));
        }
        groups.push_back(std::move(entry));
    }
    return groups;
}

} // namespace

int CKSCExport::FlowCount() const {
    return setup_ != nullptr ? static_cast<int>(setup_->Flows().flows.size()) : 0;
}

int CKSCExport::PortCount() const {
    return setup_ != nullptr ? static_cast<int>(setup_->Ports().entries.size()) : 0;
}

// The Cards page's state of the port (0 inactive); a port it has no state for takes part, as
// the page shows it.
bool CKSCExport::PortActive(int index) const {
    const auto& states = setup_->Ports().state;
    if (index < 0 || index >= PortCount())
        return false;
    return static_cast<std::size_t>(index) >= states.size() ||
           states[static_cast<std::size_t>(index)] != 0;
}

bool CKSCExport::TestChosen(const char* word) const {
    for (const auto& slot : setup_->Parameters().exportTests) {
        if (slot == word)
            return true;
    }
    return false;
}

void CKSCExport::Show(const std::string& text, int type) const {
    if (host_ != nullptr)
        host_->Ask(text, type);
}

void CKSCExport::ShowWithPath(const std::string& text) const {
    Show(text + kWithPath + outputPath, kErrorBox);
}

void CKSCExport::ShowCorruptSetup() const { Show(kCorruptSetup, kErrorBox); }

std::string CKSCExport::FormatInt(long long value) { return std::to_string(value); }

std::string CKSCExport::FormatUnsigned(std::uint32_t value) { return std::to_string(value); }

std::string CKSCExport::FormatReal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.5f", value);
    return text;
}

void CKSCExport::Run(Dialogs& dialogs) {
    const std::string path = AskFileName(dialogs);
    if (!path.empty())
        Export(path, dialogs);
}

std::string CKSCExport::AskFileName(Dialogs& dialogs) {
    std::string path = dialogs.AskFileName(lastDirectory);
    const auto slash = path.rfind('/');
    if (!path.empty() && slash != std::string::npos)
        lastDirectory = path.substr(0, slash + 1);
    return path;
}

int CKSCExport::CountCustomFlows() {
    customFlowCount = 0;
    for (const auto& flow : setup_->Flows().flows) {
        if (flow->IsCustomFrame())
            ++customFlowCount;
    }
    return customFlowCount;
}

bool CKSCExport::BuildFlowEndpoints(KscEndpointTables& tables) {
    tables.flows.assign(static_cast<std::size_t>(FlowCount()), {});
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        const FlowFlowRecord* record = flow.GetFlowRecord();
        if (record == nullptr || flow.txPort < 0 || (!flow.IsMulticast() && flow.rxPort < 0)) {
            ShowCorruptSetup();
            return false;
        }
        KscFlowEndpoint& entry = tables.flows[static_cast<std::size_t>(i)];
        entry.txPort = flow.txPort;
        entry.rxPort = flow.IsMulticast() ? 0 : flow.rxPort;
        if (!flow.HasStepTable())
            continue;
        if (AnyWord(*record, kSourceStepWords, std::size(kSourceStepWords)))
            entry.sourceCount = record->variableCount;
        if (AnyWord(*record, kDestinationStepWords, std::size(kDestinationStepWords))) {
            const CPortData* tx = flow.GetTxPort();
            const bool second =
                tx != nullptr && StepCardType(tx->CardModel()) && record->highDensity != 0;
            entry.destinationCount = second ? record->secondVariableCount : record->variableCount;
        }
    }
    return true;
}

// The POS table names the PPP user names and passwords of every active POS port that
// authenticates; the interpreter reads them as written.
bool CKSCExport::CarriesPppTexts() const {
    for (int p = 0; p < PortCount(); ++p) {
        const CPortData& port = *setup_->Ports().entries[static_cast<std::size_t>(p)];
        const FlowPppSettings& ppp = port.engine.medium.pos.ppp;
        if (PortActive(p) && port.GetPortClass() == kFlowPortPos &&
            (ppp.ownAuthentication != 0 || ppp.peerAuthentication != 0))
            return true;
    }
    return false;
}

// A script with PPP texts is readable by its owner alone.
bool CKSCExport::SaveScript() {
    return tbx::settings::replaceWholeFile(outputPath, m_sink.Text(),
                                           CarriesPppTexts() ? tbx::settings::FileAccess::OwnerOnly
                                                             : tbx::settings::FileAccess::AsTarget);
}

void CKSCExport::Export(const std::string& path, Dialogs& dialogs) {
    SetPath(path);
    if (!dialogs.ChooseTests(*exportTests_))
        return;
    if (Validate() == -1)
        return;
    if (!CanCreate(outputPath)) {
        Show(kUnableToCreate + outputPath, kErrorBox);
        return;
    }
    // These two refusals come after the file could be made; the file is left as it was.
    if (rsvpMode && !setup_->Parameters().exportTests[7].empty()) {
        Show(kPathfinchWithRsvpTe, kErrorBox);
        return;
    }
    if (mplsFlows && !setup_->Parameters().exportTests[0].empty() &&
        setup_->Parameters().perTest.throughput.testType != 0) {
        Show(kAsymmetricWithMpls, kErrorBox);
        return;
    }

    KscEndpointTables tables;
    if (!BuildFlowEndpoints(tables))
        return;
    std::vector<KscFlowTraits> traits;
    for (const auto& flow : setup_->Flows().flows) {
        const FlowFlowRecord& record = *flow->GetFlowRecord();
        const FlowCustomPart* custom = flow->GetCustomFrameRecord();
        const bool stepped = custom != nullptr
                                 ? (custom->firstFieldOn != 0 || custom->secondFieldOn != 0)
                                 : flow->HasStepTable();
        traits.push_back(
            {stepped, record.highDensity != 0, flow->IsMulticast(), flow->GetMulticastGroupName()});
    }
    std::vector<bool> activePorts;
    activePorts.reserve(size_t(PortCount()));
    for (int p = 0; p < PortCount(); ++p)
        activePorts.push_back(PortActive(p));
    tables.traits = std::move(traits);
    tables.multicast = MulticastGroups(*setup_);
    if (!NumberEndpoints(tables.traits, tables.multicast, activePorts, tables)) {
        Show(tables.error, kErrorBox);
        return;
    }
    AddPortHostNodes(tables);
    CountCustomFlows();

    WriteHeader();
    if (!WriteTestDefaults() || !WriteIndex())
        return;
    if (!WritePorts()) {
        ShowCorruptSetup();
        return;
    }
    WriteEndpoints(tables);
    WriteCustomFlows();
    if (!WriteFlows(tables.flows)) {
        ShowCorruptSetup();
        return;
    }
    WriteGroups();
    m_sink.Write("\n\n" + Banner(kFlowTestTitle) + "\n");
    int serial = 0;
    for (std::size_t slot = 0; slot < setup_->Parameters().exportTests.size(); ++slot) {
        if (!setup_->Parameters().exportTests[slot].empty())
            WriteFlowTest(static_cast<int>(slot) + 1, ++serial);
    }
    if (!SaveScript()) {
        Show(kUnableToCreate + outputPath, kErrorBox);
        return;
    }
    Show(kFileSaved + outputPath, kInfoBox);
}

} // namespace wickmere::ksc
