#include "setup_archive/setup_archive.h"

#include "core/flow_ids.h"
#include "core/wickmere_in.h"
#include "setup_archive/port_block.h"
#include "setup_archive/setup_tables.h"
#include "setup_archive/setup_versions.h"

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
    return CWickmereIn::PortKey(port.nHub, port.nSlot, port.nPort);
}

template <class T> std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<T*> pointers;
    pointers.reserve(list.size());
    for (const auto& element : list) {
        pointers.push_back(element.get());
    }
    return pointers;
}

void WriteTrackerOptions(ArchiveCodec& codec, CWickmereIn& o) {
    for (const std::string& name : o.m_trackerFields.names) {
        codec.WriteText(name);
    }
    o.m_tracker.Serialize(codec);
    o.m_trafficFilter.Serialize(codec);
    const TrackerFields& f = o.m_trackerFields;
    for (const int32_t value : {f.index, f.filterIndex, f.results, f.offsetUnit}) {
        codec.Write(value);
    }
    codec.Write(f.tagKind);
    codec.Write(int32_t(f.filterOn));
}

} // namespace

void StoreSetup(CWickmereIn& o, ArchiveCodec& codec) {
    codec.Write(int32_t(o.m_portEntries.size()));
    for (size_t i = 0; i < o.m_portEntries.size(); ++i) {
        CPortData& port = *o.m_portEntries[i];
        const std::string key =
            i < o.m_ports.size()
                ? PortKeyText(*o.m_ports[i])
                : CWickmereIn::PortKey(int32_t(port.engine.hub), int32_t(port.engine.slot),
                                       int32_t(port.engine.port));
        WritePortBlock(codec, port, key, i < o.m_portState.size() ? o.m_portState[i] : 0);
    }
    WriteImixTables(codec, o.m_imixTables);
    codec.WriteObjectList(Pointers(o.m_atmPorts));
    o.m_flows.layoutFlag = 1;
    o.m_flows.Serialize(codec);
    codec.WriteObjectList(Pointers(o.m_groups));
    codec.WriteObjectList(Pointers(o.m_wanPorts));
    WriteCustomLoadTable(codec, o.m_customLoads, o.m_iterationsUsed);
    WriteFrameLenTable(codec, o.m_frameLengths);
    codec.Write(o.m_lspCounter);
    codec.WriteObjectList(Pointers(o.m_lsps));
    codec.Write(int32_t(o.m_idList.size()));
    for (const int32_t index : o.m_idList) {
        codec.Write(index);
    }
    codec.Write(int32_t(o.m_multicastGroups.size()));
    for (const auto& group : o.m_multicastGroups) {
        group->Serialize(codec);
    }
    codec.Write(o.m_groupSortOrder);
    codec.Write(o.m_groupRateUnit);
    WriteCosRateTables(codec, o.m_tosRates);
    WriteCosRateTables(codec, o.m_diffServRates);
    const FrameLossFilter& filter = o.m_frameLossFilter;
    codec.Write(int32_t(filter.enabled != 0 ? 1 : 0));
    codec.Write(int32_t(filter.byPercent != 0 ? 1 : 0));
    codec.Write(int32_t(filter.frames));
    codec.Write(filter.percent);
    WriteTrackerOptions(codec, o);
    for (const int32_t word : o.m_setupOptionWords) {
        codec.Write(word);
    }
    WriteRateSequences(codec, o.m_rateRows);
    codec.Write(o.m_rateRowsOption);
    codec.Write(o.m_frameLenTableFlag);
    WriteCustomFrames(codec, o.m_customFrames);
}

// Reads the archive into a new set-up beside the object's own and puts it in place at the end.
// The port records and IMIX definitions have to be in place before the flows are read (the
// flows find their IMIX frames and, in old layouts, their ports there): what they replaced is
// kept until the end and put back when the load stops.
class SetupLoader {
public:
    SetupLoader(CWickmereIn& object, ArchiveCodec& codec) : o_(object), codec_(codec) {}
    ~SetupLoader() = default;
    SetupLoader(const SetupLoader&) = delete;
    SetupLoader& operator=(const SetupLoader&) = delete;

    void Load() {
        keptPorts_ = o_.m_ports;
        keptStates_ = o_.m_portState;
        keptEnable_ = o_.m_pSheet->SetupEnabled();
        const int32_t keptFlowIds = FlowIdCounter();
        try {
            o_.SyncPorts();
            ReadPorts();
            if (o_.m_portMismatch != 0 && !ConfirmMismatch()) {
                PutBack();
                RestoreFlowIdCounter(keptFlowIds);
                o_.ReloadPortPages();
                return;
            }
            PlacePorts();
            ReadItems();
        } catch (...) {
            PutBack();
            RestoreFlowIdCounter(keptFlowIds);
            o_.ReloadPortPages();
            throw;
        }
        Commit();
        // The pages show the loaded set-up's ports (while the sheet's window exists).
        o_.ReloadPortPages();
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
        const std::vector<VANTAPORT*>& live = o_.m_ports;
        o_.m_portMismatch =
            live.empty() || (live.front()->nCardModel != kPlaceholderCard && live.size() != count)
                ? 1
                : 0;
        if (Version() >= v::k0130015) {
            o_.m_portState.resize(count, 0);
        }
        for (uint32_t i = 0; i < count; ++i) {
            LoadedPortBlock block = ReadPortBlock(codec_, int32_t(i), o_.VoiceEdition());
            if (o_.m_portMismatch == 0 && live.size() == count &&
                live[i]->nCardModel != kPlaceholderCard &&
                live[i]->nCardModel != block.port->CardModel()) {
                o_.m_portMismatch = 1;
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
        if (o_.m_pLoomhall != nullptr) {
            o_.m_pLoomhall->ShowMessageBox(kPortListMismatch, &answer, kBoxOkCancelExclamation);
        }
        o_.m_portMismatch = answer == kBoxAnswerOk ? 1 : 0;
        return answer == kBoxAnswerOk;
    }

    bool HostHoldsPlaceholders() const {
        const auto* host = o_.m_pHostPorts;
        return host != nullptr && !host->empty() && host->front()->nCardModel == kPlaceholderCard;
    }

    // Step 7: the port records rebuilt from the archived-port map.
    void PlacePorts() {
        placed_ = true;
        keptEntries_ = std::move(o_.m_portEntries);
        o_.m_portEntries.clear();
        keptSaved_ = std::move(o_.m_savedPorts);
        o_.m_savedPorts = std::move(savedPorts_);
        keptWan_ = std::move(o_.m_wanPorts);
        keptAtm_ = std::move(o_.m_atmPorts);
        keptImix_ = std::move(o_.m_imixTables);
        o_.m_imixTables = std::move(imix_);
        keptIds_ = o_.m_idList;
        keptAliases_ = o_.m_portAliases;
        if (HostHoldsPlaceholders()) {
            for (const VANTAPORT* port : *o_.m_pHostPorts) {
                keptHost_.push_back(*port);
            }
            hostRebuilt_ = o_.BuildPlaceholderPorts();
        }
        o_.SyncPorts();
        if (!o_.m_ports.empty()) {
            o_.m_pSheet->EnableSetup(1);
        }
        o_.RebuildPortEntries();
    }

    void PutBack() {
        o_.m_portMismatch = 0;
        if (!placed_) {
            o_.m_ports = keptPorts_;
            o_.m_portState = keptStates_;
            return;
        }
        if (hostRebuilt_) {
            for (VANTAPORT* port : *o_.m_pHostPorts) {
                delete port;
            }
            o_.m_pHostPorts->clear();
            for (const VANTAPORT& port : keptHost_) {
                o_.m_pHostPorts->push_back(new VANTAPORT(port));
            }
            o_.SyncPorts();
        } else {
            o_.m_ports = keptPorts_;
        }
        o_.m_portState = keptStates_;
        o_.m_portEntries = std::move(keptEntries_);
        o_.m_savedPorts = std::move(keptSaved_);
        o_.m_wanPorts = std::move(keptWan_);
        o_.m_atmPorts = std::move(keptAtm_);
        o_.m_imixTables = std::move(keptImix_);
        o_.m_idList = keptIds_;
        o_.m_portAliases = keptAliases_;
        o_.m_pSheet->EnableSetup(keptEnable_);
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
        if (o_.m_oldPlatformFlowLimit && flows_.size() > size_t(kOldPlatformFlowLimit)) {
            int32_t answer = 0;
            if (o_.m_pLoomhall != nullptr) {
                o_.m_pLoomhall->ShowMessageBox(kFlowLimitNotice, &answer, kBoxExclamation);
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
            if (index >= 0 && size_t(index) < o_.m_portEntries.size()) {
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
            while (next < o_.m_portEntries.size()) {
                CPortData& port = *o_.m_portEntries[next++];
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
        TrackerFields fields = o_.m_trackerFields;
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
        o_.m_flows.flows = std::move(flows_);
        o_.m_flows.layoutFlag = flowLayout_;
        o_.m_flows.RebuildIndexMap();
        o_.m_flows.RebuildRecordMap();
        o_.FlowsChanged();
        o_.m_groups = std::move(groups_);
        o_.m_wanPorts = std::move(wan_);
        o_.m_atmPorts = std::move(atm_);
        o_.m_lsps = std::move(lsps_);
        o_.m_customLoads = std::move(loads_);
        o_.m_frameLengths = std::move(frames_);
        o_.m_flowIdCounter = 0;
        o_.m_totalsIdCounter = -1;
        if (loadSteps_) {
            o_.m_iterationsUsed = *loadSteps_;
        }
        if (lspCounter_) {
            o_.m_lspCounter = *lspCounter_;
        }
        if (idList_) {
            o_.m_idList = std::move(*idList_);
        }
        if (multicast_) {
            o_.m_multicastGroups = std::move(*multicast_);
        }
        if (groupPage_) {
            std::tie(o_.m_groupSortOrder, o_.m_groupRateUnit) = *groupPage_;
        }
        if (cos_) {
            o_.m_tosRates = std::move(cos_->first);
            o_.m_diffServRates = std::move(cos_->second);
        }
        if (lossFilter_) {
            o_.m_frameLossFilter = *lossFilter_;
        }
        if (tracker_) {
            o_.m_tracker = std::move(tracker_->first);
            o_.m_trafficFilter = std::move(tracker_->second);
        }
        o_.m_trackerFields = std::move(trackerFields_);
        if (optionWords_) {
            o_.m_setupOptionWords = *optionWords_;
        }
        if (rates_) {
            o_.m_rateRows = std::move(*rates_);
            o_.m_rateRowsOption = ratesOption_;
        }
        if (frameLenFlag_) {
            o_.m_frameLenTableFlag = *frameLenFlag_;
        }
        if (customFrames_) {
            o_.m_customFrames = std::move(*customFrames_);
        }
        const size_t states = std::min(states_.size(), o_.m_portState.size());
        std::copy_n(states_.begin(), states, o_.m_portState.begin());
    }

    CWickmereIn& o_;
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

void LoadSetup(CWickmereIn& object, ArchiveCodec& codec) { SetupLoader(object, codec).Load(); }

} // namespace wickmere
