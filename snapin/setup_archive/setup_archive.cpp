#include "setup_archive/setup_archive.h"

#include "core/flow_ids.h"
#include "core/setup.h"
#include "ibenchkit/vanta_snapin.h"
#include "setup_archive/load_host.h"
#include "setup_archive/port_block.h"
#include "setup_archive/setup_tables.h"
#include "setup_archive/setup_versions.h"
#include "sheet/vanta_wizard.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

namespace wickmere {

namespace {

namespace v = setup_versions;

constexpr int32_t kPlaceholderCard = -1;
constexpr uint64_t kIntBytes = 4;
constexpr uint64_t kMinMulticastGroupBytes = 1 + 4 + 4;
constexpr size_t kLegacyIpv6Groups = 8;
constexpr uint64_t kLegacyIpv6EntryBytes = kLegacyIpv6Groups * 2;
constexpr uint64_t kMinPortBlockBytes = 1 + 4 + 4 + 4;

std::string PortKeyText(const VANTAPORT& port) {
    return Setup::PortKey(port.nHub, port.nSlot, port.nPort);
}

template <class T> std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<T*> pointers;
    pointers.reserve(list.size());
    for (const auto& element : list) {
        pointers.push_back(element.get());
    }
    return pointers;
}

void WriteTrackerOptions(ArchiveCodec& codec, Setup& setup) {
    for (const std::string& name : setup.Parameters().trackerFields.names) {
        codec.WriteText(name);
    }
    setup.Parameters().tracker.Serialize(codec);
    setup.Parameters().trafficFilter.Serialize(codec);
    const TrackerFields& f = setup.Parameters().trackerFields;
    for (const int32_t value : {f.index, f.filterIndex, f.results, f.offsetUnit}) {
        codec.Write(value);
    }
    codec.Write(f.tagKind);
    codec.Write(int32_t(f.filterOn));
}

} // namespace

void StoreSetup(Setup& setup, ArchiveCodec& codec) {
    codec.Write(int32_t(setup.Ports().entries.size()));
    for (size_t i = 0; i < setup.Ports().entries.size(); ++i) {
        CPortData& port = *setup.Ports().entries[i];
        const std::string key =
            i < setup.Ports().records.size()
                ? PortKeyText(*setup.Ports().records[i])
                : Setup::PortKey(int32_t(port.engine.hub), int32_t(port.engine.slot),
                                 int32_t(port.engine.port));
        WritePortBlock(codec, port, key,
                       i < setup.Ports().state.size() ? setup.Ports().state[i] : 0);
    }
    WriteImixTables(codec, setup.Tables().imix);
    codec.WriteObjectList(Pointers(setup.Ports().atm));
    setup.Flows().layoutFlag = 1;
    setup.Flows().Serialize(codec);
    codec.WriteObjectList(Pointers(setup.Groups()));
    codec.WriteObjectList(Pointers(setup.Ports().wan));
    WriteCustomLoadTable(codec, setup.Tables().customLoads, setup.Tables().iterationsUsed);
    WriteFrameLenTable(codec, setup.Tables().frameLengths);
    codec.Write(setup.Parameters().lspCounter);
    codec.WriteObjectList(Pointers(setup.Paths()));
    codec.Write(int32_t(setup.Ports().igmpIds.size()));
    for (const int32_t index : setup.Ports().igmpIds) {
        codec.Write(index);
    }
    codec.Write(int32_t(setup.MulticastGroups().size()));
    for (const auto& group : setup.MulticastGroups()) {
        group->Serialize(codec);
    }
    codec.Write(setup.Parameters().groupSortOrder);
    codec.Write(setup.Parameters().groupRateUnit);
    WriteCosRateTables(codec, setup.Tables().tosRates);
    WriteCosRateTables(codec, setup.Tables().diffServRates);
    const FrameLossFilter& filter = setup.Parameters().frameLossFilter;
    codec.Write(int32_t(filter.enabled != 0 ? 1 : 0));
    codec.Write(int32_t(filter.byPercent != 0 ? 1 : 0));
    codec.Write(int32_t(filter.frames));
    codec.Write(filter.percent);
    WriteTrackerOptions(codec, setup);
    for (const int32_t word : setup.Parameters().setupOptionWords) {
        codec.Write(word);
    }
    WriteRateSequences(codec, setup.Tables().rateRows);
    codec.Write(setup.Tables().rateRowsOption);
    codec.Write(setup.Tables().frameLenTableFlag);
    WriteCustomFrames(codec, setup.Tables().customFrames);
}

// Reads the archive into a new set-up beside the one in use and puts it in place at the end.
// The port records and IMIX definitions have to be in place before the flows are read (the
// flows find their IMIX frames and, in old layouts, their ports there): what they replaced is
// kept until the end and put back when the load stops.
class SetupLoader {
public:
    SetupLoader(Setup& setup, SetupLoadHost& host, ArchiveCodec& codec)
        : setup_(setup), host_(host), codec_(codec) {}
    ~SetupLoader() = default;
    SetupLoader(const SetupLoader&) = delete;
    SetupLoader& operator=(const SetupLoader&) = delete;

    void Load() {
        keptPorts_ = setup_.Ports().records;
        keptStates_ = setup_.Ports().state;
        keptEnable_ = host_.Sheet().SetupEnabled();
        const int32_t keptFlowIds = FlowIdCounter();
        try {
            host_.SyncPorts();
            ReadPorts();
            if (setup_.Ports().mismatch != 0 && !ConfirmMismatch()) {
                PutBack();
                RestoreFlowIdCounter(keptFlowIds);
                host_.ReloadPortPages();
                return;
            }
            PlacePorts();
            ReadItems();
        } catch (...) {
            PutBack();
            RestoreFlowIdCounter(keptFlowIds);
            host_.ReloadPortPages();
            throw;
        }
        Commit();
        // The pages show the loaded set-up's ports (while the sheet's window exists).
        host_.ReloadPortPages();
    }

private:
    int32_t Version() const { return codec_.Version(); }

    // Steps 5 and 6: the port blocks into the archived-port map, and the IMIX definitions.
    void ReadPorts() {
        const int32_t stored = codec_.Read<int32_t>();
        if (stored < 0) {
            throw ArchiveError("The set-up archive holds a negative port count.");
        }
        const uint32_t count = codec_.CheckCount(uint64_t(stored), INT32_MAX, kMinPortBlockBytes);
        const std::vector<VANTAPORT*>& live = setup_.Ports().records;
        setup_.Ports().mismatch =
            live.empty() || (live.front()->nCardModel != kPlaceholderCard && live.size() != count)
                ? 1
                : 0;
        if (Version() >= v::k0130015) {
            setup_.Ports().state.resize(count, 0);
        }
        for (uint32_t i = 0; i < count; ++i) {
            LoadedPortBlock block = ReadPortBlock(codec_, int32_t(i), host_.VoiceEdition());
            if (setup_.Ports().mismatch == 0 && live.size() == count &&
                live[i]->nCardModel != kPlaceholderCard &&
                live[i]->nCardModel != block.port->CardModel()) {
                setup_.Ports().mismatch = 1;
            }
            states_.push_back(block.state.value_or(0));
            savedPorts_[block.key] = std::move(block.port);
        }
        if (Version() >= v::k0350003) {
            imix_ = ReadImixTables(codec_);
        }
    }

    bool ConfirmMismatch() {
        int32_t answer = kBoxAnswerOk;
        if (host_.Loomhall() != nullptr) {
            host_.Loomhall()->ShowMessageBox(kPortListMismatch, &answer, kBoxOkCancelExclamation);
        }
        setup_.Ports().mismatch = answer == kBoxAnswerOk ? 1 : 0;
        return answer == kBoxAnswerOk;
    }

    bool HostHoldsPlaceholders() const {
        const auto* host = host_.HostPorts();
        return host != nullptr && !host->empty() && host->front()->nCardModel == kPlaceholderCard;
    }

    // Step 7: the port records rebuilt from the archived-port map.
    void PlacePorts() {
        placed_ = true;
        keptEntries_ = std::move(setup_.Ports().entries);
        setup_.Ports().entries.clear();
        keptSaved_ = std::move(setup_.Ports().saved);
        setup_.Ports().saved = std::move(savedPorts_);
        keptWan_ = std::move(setup_.Ports().wan);
        keptAtm_ = std::move(setup_.Ports().atm);
        keptImix_ = std::move(setup_.Tables().imix);
        setup_.Tables().imix = std::move(imix_);
        keptIds_ = setup_.Ports().igmpIds;
        keptAliases_ = setup_.Ports().aliases;
        if (HostHoldsPlaceholders()) {
            for (const VANTAPORT* port : *host_.HostPorts()) {
                keptHost_.push_back(*port);
            }
            hostRebuilt_ = host_.BuildPlaceholderPorts();
        }
        host_.SyncPorts();
        if (!setup_.Ports().records.empty()) {
            host_.Sheet().EnableSetup(1);
        }
        host_.RebuildPortEntries(true);
    }

    void PutBack() {
        setup_.Ports().mismatch = 0;
        if (!placed_) {
            setup_.Ports().records = keptPorts_;
            setup_.Ports().state = keptStates_;
            return;
        }
        if (hostRebuilt_) {
            for (VANTAPORT* port : *host_.HostPorts()) {
                delete port;
            }
            host_.HostPorts()->clear();
            for (const VANTAPORT& port : keptHost_) {
                host_.HostPorts()->push_back(new VANTAPORT(port));
            }
            host_.SyncPorts();
        } else {
            setup_.Ports().records = keptPorts_;
        }
        setup_.Ports().state = keptStates_;
        setup_.Ports().entries = std::move(keptEntries_);
        setup_.Ports().saved = std::move(keptSaved_);
        setup_.Ports().wan = std::move(keptWan_);
        setup_.Ports().atm = std::move(keptAtm_);
        setup_.Tables().imix = std::move(keptImix_);
        setup_.Ports().igmpIds = keptIds_;
        setup_.Ports().aliases = keptAliases_;
        host_.Sheet().EnableSetup(keptEnable_);
    }

    // Items 4 to 20, each into the new set-up.
    void ReadItems() {
        if (Version() >= v::k0300001) {
            atm_ = codec_.ReadObjectList<CATMPort>();
        }
        flowLayout_ = Version() >= v::k0300111 ? 1 : 0;
        // Flow ids start again from 0 with the loaded flows.
        ResetFlowIdCounter();
        flows_ = codec_.ReadObjectList<CFlowData>();
        groups_ = codec_.ReadObjectList<CGroupData>();
        CheckGroupIndexes(groups_, flows_.size());
        if (setup_.Parameters().oldPlatformFlowLimit &&
            flows_.size() > size_t(kOldPlatformFlowLimit)) {
            int32_t answer = 0;
            if (host_.Loomhall() != nullptr) {
                host_.Loomhall()->ShowMessageBox(kFlowLimitNotice, &answer, kBoxExclamation);
            }
        }
        if (Version() >= v::k0140001) {
            wan_ = codec_.ReadObjectList<CWANPort>();
            int32_t steps = 0;
            loads_ = ReadCustomLoadTable(codec_, steps);
            loadSteps_ = steps;
            frames_ = ReadFrameLenTable(codec_);
            lspCounter_ = codec_.Read<int32_t>();
            lsps_ = codec_.ReadObjectList<CLSPStore>();
        }
        if (Version() >= v::k0200011) {
            ReadMulticast();
        }
        if (Version() >= v::k0200012 && Version() < v::k0400004) {
            ReadLegacyIpv6Table();
        }
        ReadOptions();
    }

    void ReadMulticast() {
        const uint32_t ports = ReadIntCount(codec_, kIntBytes);
        std::vector<int32_t> ids;
        for (uint32_t i = 0; i < ports; ++i) {
            const int32_t index = codec_.Read<int32_t>();
            if (index >= 0 && size_t(index) < setup_.Ports().entries.size()) {
                ids.push_back(index);
            }
        }
        idList_ = std::move(ids);
        const uint32_t count = ReadIntCount(codec_, kMinMulticastGroupBytes);
        std::vector<std::unique_ptr<CMulticastIPGroup>> groups;
        for (uint32_t i = 0; i < count; ++i) {
            auto group = std::make_unique<CMulticastIPGroup>();
            group->Serialize(codec_);
            groups.push_back(std::move(group));
        }
        multicast_ = std::move(groups);
    }

    // Entries go in order to the ports that are neither WAN nor ATM ports and have an IPv6
    // subnet; entries beyond them are read and dropped.
    void ReadLegacyIpv6Table() {
        const uint32_t count = ReadIntCount(codec_, kLegacyIpv6EntryBytes);
        size_t next = 0;
        for (uint32_t i = 0; i < count; ++i) {
            IPv6Bytes address{};
            for (size_t g = 0; g < kLegacyIpv6Groups; ++g) {
                const uint16_t group = codec_.Read<uint16_t>();
                address[2 * g] = uint8_t(group >> 4 >> 4);
                address[2 * g + 1] = uint8_t(group & 0xFF);
            }
            while (next < setup_.Ports().entries.size()) {
                CPortData& port = *setup_.Ports().entries[next++];
                const int32_t portClass = port.GetPortClass();
                if (portClass == kFlowPortWan || portClass == kFlowPortAtm ||
                    port.ipv6Networks.empty()) {
                    continue;
                }
                auto& a = port.ipv6Networks.AddressesOf(0);
                a.wizardAddress = address;
                std::copy(std::begin(port.engine.ipv6Address), std::end(port.engine.ipv6Address),
                          a.interfaceAddress.begin());
                std::copy(std::begin(port.engine.ipv6RouterAddress),
                          std::end(port.engine.ipv6RouterAddress), a.routerAddress.begin());
                break;
            }
        }
    }

    void ReadOptions() {
        if (Version() >= v::k0300019) {
            groupPage_ = {codec_.Read<int32_t>(), codec_.Read<int32_t>()};
        }
        if (Version() >= v::k0300081) {
            CosRateTable tos;
            CosRateTable diffServ;
            ReadCosRateTables(codec_, tos);
            ReadCosRateTables(codec_, diffServ);
            cos_ = {std::move(tos), std::move(diffServ)};
        }
        if (Version() >= v::k0350001) {
            FrameLossFilter f;
            f.enabled = codec_.Read<int32_t>() == 1 ? 1 : 0;
            f.byPercent = codec_.Read<int32_t>() == 1 ? 1 : 0;
            f.frames = codec_.Read<uint32_t>();
            f.percent = codec_.Read<double>();
            lossFilter_ = f;
        }
        TrackerFields fields = setup_.Parameters().trackerFields;
        if (Version() >= v::k0400003) {
            for (std::string& name : fields.names) {
                name = codec_.ReadText();
            }
            CTracker tracker;
            tracker.Serialize(codec_);
            CTrafficFilter filter;
            filter.Serialize(codec_);
            tracker_ = std::make_pair(std::move(tracker), std::move(filter));
        }
        if (Version() >= v::k0400004) {
            for (int32_t* value :
                 {&fields.index, &fields.filterIndex, &fields.results, &fields.offsetUnit}) {
                *value = codec_.Read<int32_t>();
            }
        }
        if (Version() >= v::k0550002) {
            fields.tagKind = codec_.Read<int32_t>();
        }
        if (Version() >= v::k0400029) {
            fields.filterOn = codec_.Read<int32_t>() != 0 ? 1 : 0;
        }
        trackerFields_ = std::move(fields);
        if (Version() >= v::k0400043) {
            optionWords_ = {codec_.Read<int32_t>(), codec_.Read<int32_t>()};
        }
        if (Version() >= v::k0400047) {
            rates_ = ReadRateSequences(codec_);
            ratesOption_ = codec_.Read<int32_t>();
        }
        if (Version() >= v::k0400071) {
            frameLenFlag_ = codec_.Read<int32_t>();
        }
        if (Version() >= v::k0400081) {
            customFrames_ = ReadCustomFrames(codec_);
        }
    }

    // Steps 10 to 13: the new set-up replaces the old one.
    void Commit() {
        setup_.Flows().flows = std::move(flows_);
        setup_.Flows().layoutFlag = flowLayout_;
        setup_.Flows().RebuildIndexMap();
        setup_.Flows().RebuildRecordMap();
        setup_.FlowsChanged();
        setup_.Groups() = std::move(groups_);
        setup_.Ports().wan = std::move(wan_);
        setup_.Ports().atm = std::move(atm_);
        setup_.Paths() = std::move(lsps_);
        setup_.Tables().customLoads = std::move(loads_);
        setup_.Tables().frameLengths = std::move(frames_);
        setup_.Parameters().flowIdCounter = 0;
        setup_.Parameters().totalsIdCounter = -1;
        if (loadSteps_) {
            setup_.Tables().iterationsUsed = *loadSteps_;
        }
        if (lspCounter_) {
            setup_.Parameters().lspCounter = *lspCounter_;
        }
        if (idList_) {
            setup_.Ports().igmpIds = std::move(*idList_);
        }
        if (multicast_) {
            setup_.MulticastGroups() = std::move(*multicast_);
        }
        if (groupPage_) {
            std::tie(setup_.Parameters().groupSortOrder, setup_.Parameters().groupRateUnit) =
                *groupPage_;
        }
        if (cos_) {
            setup_.Tables().tosRates = std::move(cos_->first);
            setup_.Tables().diffServRates = std::move(cos_->second);
        }
        if (lossFilter_) {
            setup_.Parameters().frameLossFilter = *lossFilter_;
        }
        if (tracker_) {
            setup_.Parameters().tracker = std::move(tracker_->first);
            setup_.Parameters().trafficFilter = std::move(tracker_->second);
        }
        setup_.Parameters().trackerFields = std::move(trackerFields_);
        if (optionWords_) {
            setup_.Parameters().setupOptionWords = *optionWords_;
        }
        if (rates_) {
            setup_.Tables().rateRows = std::move(*rates_);
            setup_.Tables().rateRowsOption = ratesOption_;
        }
        if (frameLenFlag_) {
            setup_.Tables().frameLenTableFlag = *frameLenFlag_;
        }
        if (customFrames_) {
            setup_.Tables().customFrames = std::move(*customFrames_);
        }
        const size_t states = std::min(states_.size(), setup_.Ports().state.size());
        std::copy_n(states_.begin(), states, setup_.Ports().state.begin());
    }

    Setup& setup_;
    SetupLoadHost& host_;
    ArchiveCodec& codec_;

    // The previous set-up's port side, put back when the load stops.
    std::vector<VANTAPORT*> keptPorts_;
    std::vector<int32_t> keptStates_;
    int32_t keptEnable_ = 1;
    bool placed_ = false;
    bool hostRebuilt_ = false;
    std::vector<VANTAPORT> keptHost_;
    std::vector<std::unique_ptr<CPortData>> keptEntries_;
    std::map<std::string, std::unique_ptr<CPortData>> keptSaved_;
    std::vector<std::unique_ptr<CWANPort>> keptWan_;
    std::vector<std::unique_ptr<CATMPort>> keptAtm_;
    ImixTables keptImix_;
    std::vector<int32_t> keptIds_;
    std::map<std::string, std::string> keptAliases_;

    // The new set-up.
    std::map<std::string, std::unique_ptr<CPortData>> savedPorts_;
    std::vector<int32_t> states_;
    ImixTables imix_;
    std::vector<std::unique_ptr<CATMPort>> atm_;
    std::vector<std::unique_ptr<CFlowData>> flows_;
    int32_t flowLayout_ = 1;
    std::vector<std::unique_ptr<CGroupData>> groups_;
    std::vector<std::unique_ptr<CWANPort>> wan_;
    CustomLoadTable loads_;
    std::optional<int32_t> loadSteps_;
    FrameLenTable frames_;
    std::optional<int32_t> lspCounter_;
    std::vector<std::unique_ptr<CLSPStore>> lsps_;
    std::optional<std::vector<int32_t>> idList_;
    std::optional<std::vector<std::unique_ptr<CMulticastIPGroup>>> multicast_;
    std::optional<std::pair<int32_t, int32_t>> groupPage_;
    std::optional<std::pair<CosRateTable, CosRateTable>> cos_;
    std::optional<FrameLossFilter> lossFilter_;
    std::optional<std::pair<CTracker, CTrafficFilter>> tracker_;
    TrackerFields trackerFields_;
    std::optional<std::array<int32_t, 2>> optionWords_;
    std::optional<RateSequenceTable> rates_;
    int32_t ratesOption_ = 1;
    std::optional<int32_t> frameLenFlag_;
    std::optional<CustomFrames> customFrames_;
};

void LoadSetup(Setup& setup, SetupLoadHost& host, ArchiveCodec& codec) {
    SetupLoader(setup, host, codec).Load();
}

} // namespace wickmere
