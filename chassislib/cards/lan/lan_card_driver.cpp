#include "cards/lan/lan_card_driver.h"

#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"
#include "link/link_port.h"
#include "msglink/tbx50_records.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

namespace qvtbx {

using namespace lan;

// A typed structure the LAN path sends: its shortest length (exact when flagged) and whether
// the port record keeps what reached the card.
struct LanCardDriver::SetRow {
    int32_t iType;
    int32_t min_length;
    bool exact;
    bool stored;
    int32_t (LanCardDriver::*send)(int32_t iType, void* data, int32_t size, int32_t port);
};

// A structure the LAN path reads.
struct LanCardDriver::GetRow {
    int32_t iType;
    int32_t min_length;
    bool exact;
    int32_t (LanCardDriver::*read)(int32_t iType2, int32_t iType3, void* record, int32_t size,
                                   int32_t port);
};

const LanCardDriver::SetRow* LanCardDriver::FindSetRow(int32_t iType) {
    static constexpr SetRow kSetRows[] = {
        {FST_VLAN, 8, false, true, &LanCardDriver::SendVlan},
        {FST_CONTROL_AUX, 2, false, true, &LanCardDriver::SendControlAux},
        {FST_CAPTURE_PARAMS, 8, false, false, &LanCardDriver::SendCaptureStartStop},
        {FST_ALTERNATE_TX, 2060, false, true, &LanCardDriver::SendAlternate},
        {FST_PROTOCOL_PARAMETERS, 52, true, true, &LanCardDriver::SendProtocol},
        {ETH_TRANSMIT, 2188, false, false, &LanCardDriver::SendTransmit},
        {ETH_TRIGGER, 22, false, true, &LanCardDriver::SendTrigger},
        {ETH_LATENCY, 18, false, true, &LanCardDriver::SendLatency},
        {ETH_COLLISION, 16, false, true, &LanCardDriver::SendCollision},
        {ETH_WRITE_MII, 6, false, false, &LanCardDriver::SendWriteMii},
        {ETH_FILL_PATTERN, 0, false, true, &LanCardDriver::SendFill},
        {ETH_SET_SPEED, 4, true, false, &LanCardDriver::SendSpeed},
        {ETH_LINK_INIT, 0, false, false, &LanCardDriver::SendLink},
        {ETH_LINK_VERIFY, 0, false, false, &LanCardDriver::SendLink},
        {ETH_RSMII, 6, false, true, &LanCardDriver::SendRsmii},
        {BK_CAPTURE_SETUP, 68, false, false, &LanCardDriver::KeepLanCaptureSetup},
        {BK_TRIGGER_CONFIG, 188, false, true, &LanCardDriver::SendTriggerConfig},
    };
    for (const SetRow& row : kSetRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

const LanCardDriver::GetRow* LanCardDriver::FindGetRow(int32_t iType) {
    static constexpr GetRow kGetRows[] = {
        {FST_CAPTURE_COUNT_INFO, 4, false, &LanCardDriver::ReadCaptureCount},
        {FST_CAPTURE_INFO, 12, false, &LanCardDriver::ReadCaptureInfo},
        {FST_CAPTURE_DATA_INFO, 2052, false, &LanCardDriver::ReadCaptureFrame},
        {FST_PROTOCOL_PARAMETER_INFO, 52, true, &LanCardDriver::ReadProtocol},
        {FST_PROTOCOL_COUNTER_INFO, 56, false, &LanCardDriver::ReadProtocolCounters},
        {BK_CAPTURE_STATS_INFO, 44, false, &LanCardDriver::ReadCaptureStats},
        {BK_CAPTURE_DATA_INFO, 2080, false, &LanCardDriver::ReadCaptureData},
        {ETH_CARD_INFO, 172, false, &LanCardDriver::ComposeCardInfo},
        {ETH_COUNTER_INFO, 72, false, &LanCardDriver::ReadCounters},
        {ETH_ENHANCED_COUNTER_INFO, 0, false, &LanCardDriver::ReadEnhancedCounters},
        {ETH_ENHANCED_STATUS_INFO, 4, false, &LanCardDriver::ReadEnhancedStatus},
        {ETH_LATENCY_INFO, 4, false, &LanCardDriver::ReadLatency},
        {ETH_FIND_MII_ADDR_INFO, 0, false, &LanCardDriver::ReadFindMii},
        {ETH_READ_MII_INFO, 6, false, &LanCardDriver::ReadMii},
        {ETH_EXTENDED_COUNTER_INFO, 128, true, &LanCardDriver::ReadExtendedCounters},
        {BK_CAPTURE_COUNT_INFO, 20, false, &LanCardDriver::ReadCaptureCount},
        {ETH_TRANSMIT_INFO, 2188, true, &LanCardDriver::ReadTransmit},
        {ETH_FILL_PATTERN_INFO, 2046, false, &LanCardDriver::ReadFill},
    };
    for (const GetRow& row : kGetRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

LanCardDriver::LanCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : StreamEthernetCardDriver(hub, slot, link, model_code) {
    const int32_t ports = link != nullptr ? link->GetNumPorts(hub, slot) : 0;
    if (ports > 0) {
        SetFixedPortCount(ports);
    }
    record_count_ = std::max(GetPortCount(), 0);
    records_.reset(new (std::nothrow) LanPortRecord[static_cast<size_t>(record_count_)]);
    if (records_ == nullptr) {
        record_count_ = 0;
        SetStatus(rc::kCardUnusable);
    }
}

LanCardDriver::~LanCardDriver() = default;

LanPortRecord* LanCardDriver::PortRecord(int32_t port) {
    return records_ != nullptr && port >= 0 && port < record_count_ ? &records_[port] : nullptr;
}

uint32_t LanCardDriver::FirmwareWord() const {
    const uint8_t* context = GetCardContext();
    return context != nullptr ? HostU32(context, 0) : 0;
}

int32_t LanCardDriver::UsesStructurePath(int32_t port) { return IsPort(port) ? 1 : 0; }

int32_t LanCardDriver::GetPreambleLength(int32_t port) {
    const LanPortRecord* record = PortRecord(port);
    return record != nullptr ? record->control.ucPreambleLen : 64;
}

int32_t LanCardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4) {
    if (iType1 == FST_PROTOCOL_PARAMETERS || iType1 == FST_PROTOCOL_PARAMETER_INFO) {
        return 52;
    }
    if (iType1 == FST_PROTOCOL_COUNTER_INFO) {
        return 56;
    }
    return StreamEthernetCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t LanCardDriver::Run(int32_t mode, int32_t port) {
    constexpr uint16_t kRunMessages[] = {kStop, kStep, kRun}; // HTSTOP, HTSTEP, HTRUN
    if (mode < HTSTOP || mode > HTRUN) {
        return rc::kBadArgument;
    }
    return Transact(kRunMessages[mode], port, nullptr, 0, nullptr, 0);
}

int32_t LanCardDriver::SetStructure(int32_t iType1, int32_t, int32_t, int32_t, void* data,
                                    int32_t size, int32_t port) {
    return SetLanStructure(iType1, data, size, port);
}

int32_t LanCardDriver::SetLanStructure(int32_t iType, void* data, int32_t size, int32_t port) {
    const SetRow* row = FindSetRow(iType);
    if (row == nullptr || PortRecord(port) == nullptr) {
        return rc::kBadArgument;
    }
    if (size < row->min_length || (row->exact && size != row->min_length) ||
        (data == nullptr && size > 0)) {
        return rc::kBadArgument;
    }
    const int32_t result = (this->*row->send)(iType, data, size, port);
    if (result >= 0 && row->stored) {
        PortRecord(port)->Store(iType, data, size);
    }
    return result;
}

int32_t LanCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t,
                                    void* record, int32_t size, int32_t port) {
    return GetLanStructure(iType1, iType2, iType3, record, size, port);
}

int32_t LanCardDriver::GetLanStructure(int32_t iType, int32_t iType2, int32_t iType3, void* record,
                                       int32_t size, int32_t port) {
    const GetRow* row = FindGetRow(iType);
    if (row == nullptr) {
        return rc::kUnsupported;
    }
    if (PortRecord(port) == nullptr || size < row->min_length ||
        (row->exact && size != row->min_length) || (record == nullptr && size > 0)) {
        return rc::kBadArgument;
    }
    return (this->*row->read)(iType2, iType3, record, size, port);
}

int32_t LanCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t, int32_t, void*,
                                  int32_t port) {
    return SendLanCommand(iType1, iType2, port);
}

int32_t LanCardDriver::SendLanCommand(int32_t iType, int32_t iType2, int32_t port) {
    if (PortRecord(port) == nullptr) {
        return rc::kBadArgument;
    }
    switch (iType) {
    case ETH_RESET_PORT: {
        if (iType2 < 0 || iType2 > RESET_PARTIAL) {
            return rc::kBadArgument;
        }
        LanPortRecord& record = *PortRecord(port);
        if (iType2 != 0) {
            record.ResetSettings(iType2);
        }
        int32_t result = 0;
        if (iType2 != RESET_FULL) {
            ETHMII mii{};
            result = ReadPhyControl(&mii, port);
            if (result < 0) {
                return result;
            }
            record.UpdateFromMii(mii);
        }
        for (int32_t shadow : std::initializer_list<int32_t>{
                 ETH_TRANSMIT, ETH_COLLISION, ETH_FILL_PATTERN, ETH_LATENCY, ETH_RSMII, ETH_TRIGGER,
                 FST_ALTERNATE_TX, 0, FST_CONTROL_AUX, FST_VLAN, FST_PROTOCOL_PARAMETERS}) {
            result = shadow == 0 ? ResetCaptureParams(port) : SendShadow(shadow, port);
            if (result < 0) {
                return result;
            }
        }
        return Transact(kClearCounters, port, nullptr, 0, nullptr, 0);
    }
    case ETH_CLEAR_PORT:
        return Transact(kClearCounters, port, nullptr, 0, nullptr, 0);
    case BK_CAPTURE_STOP:
        return Transact(kCaptureStop, port, nullptr, 0, nullptr, 0);
    case BK_CAPTURE_START: {
        CaptureSetup body{};
        int32_t result = EncodeCaptureParams(CaptureRecord(port), &body);
        if (result >= 0) {
            result = Transact(kCaptureSetup, port, &body, sizeof body, nullptr, 0);
        }
        return result < 0 ? result : Transact(kCaptureStart, port, nullptr, 0, nullptr, 0);
    }
    default:
        return rc::kBadArgument;
    }
}

int32_t LanCardDriver::SendShadow(int32_t iType, int32_t port) {
    LanPortRecord& r = *PortRecord(port);
    struct Shadow {
        int32_t iType;
        void* data;
        int32_t size;
    };
    const Shadow shadows[] = {
        {ETH_TRANSMIT, &r.transmit, sizeof r.transmit},
        {ETH_COLLISION, &r.collision, sizeof r.collision},
        {ETH_FILL_PATTERN, r.fillPattern, r.fillLength},
        {ETH_LATENCY, &r.latency, sizeof r.latency},
        {ETH_RSMII, &r.rsmii, sizeof r.rsmii},
        {ETH_TRIGGER, &r.trigger, sizeof r.trigger},
        {FST_ALTERNATE_TX, &r.alternate, sizeof r.alternate},
        {FST_CONTROL_AUX, &r.control, sizeof r.control},
        {FST_VLAN, &r.vlan, sizeof r.vlan},
        {FST_PROTOCOL_PARAMETERS, &r.protocol, sizeof r.protocol},
    };
    for (const Shadow& shadow : shadows) {
        if (shadow.iType == iType) {
            // A copy goes through the card's own set operation, so that a driver built on this
            // one routes it as it routes the caller's structures, and the shadow takes back
            // what reached the card.
            const auto* bytes = static_cast<const uint8_t*>(shadow.data);
            std::vector<uint8_t> copy(bytes, bytes + shadow.size);
            return SetStructure(iType, 0, 0, 0, copy.data(), shadow.size, port);
        }
    }
    return rc::kBadArgument;
}

int32_t LanCardDriver::ReadPhyControl(ETHMII* mii, int32_t port) {
    *mii = ETHMII{};
    return GetLanStructure(ETH_READ_MII_INFO, 0, 0, mii, sizeof *mii, port);
}

const FSTCaptureParams* LanCardDriver::CaptureRecord(int32_t port) {
    if (Setup() < 0) {
        return nullptr;
    }
    return reinterpret_cast<const FSTCaptureParams*>(KeptCaptureParams(port));
}

int32_t LanCardDriver::ResetCaptureParams(int32_t port) {
    FSTCaptureParams zero{};
    return SetStructure(FST_CAPTURE_PARAMS, 0, 0, 0, &zero, sizeof zero, port);
}

int32_t LanCardDriver::ResetProtocolParameters(int32_t port) {
    FSTProtocolParameters zero{};
    return SetStructure(FST_PROTOCOL_PARAMETERS, 0, 0, 0, &zero, sizeof zero, port);
}

} // namespace qvtbx
