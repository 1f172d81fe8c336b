#include "api/frame_exports.h"

#include "api/frame_builder.h"
#include "api/port_exports.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"
#include "link/link_port.h"
#include "session/call_state.h"
#include "session/link_table.h"

namespace qvtbx {
namespace {

// Loads the bytes into the port: an ATM frame definition for the stream on ATM signalling
// ports, else the port's data length and fill pattern, each through the per-port operation
// that serves the port's card. A data length the port refuses ends the load with that code
// instead of loading a pattern of another length.
int32_t LoadPort(const PortCommandTarget& target, const std::vector<uint8_t>& bytes,
                 int32_t stream_index) {
    LinkPort& link = *target.link;
    const int32_t count = static_cast<int32_t>(bytes.size());
    if (link.Cards().GetCardType(target.native_hub, target.native_slot) == CT_ATM_SIGNALING) {
        ATMFrameDefinition record;
        const int32_t made = MakeAtmFrameDefinition(bytes, stream_index, &record);
        return made < 0 ? made
                        : link.SetStructure(ATM_FRAME_DEF, 0, 0, 0, &record,
                                            static_cast<int32_t>(sizeof record), target.native_hub,
                                            target.native_slot, target.native_port);
    }
    const int32_t length = PortDataLength(target, count);
    if (length < 0) {
        return length;
    }
    std::vector<int32_t> pattern = MakeFillPattern(bytes);
    return PortFillPattern(target, count, pattern.data());
}

} // namespace
} // namespace qvtbx

using qvtbx::FrameTable;

extern "C" {

int32_t BKCreateFrame(FrameSpec frame_def) { return FrameTable::Process().CreateFrame(frame_def); }

int32_t BKSetPayload(int32_t frame, int32_t count, const uint8_t* bytes) {
    return FrameTable::Process().SetPayload(frame, count, bytes);
}

int32_t HTFrame(int32_t frame, int32_t hub, int32_t slot, int32_t port, int32_t stream_index) {
    using namespace qvtbx;
    const Frame* entry = FrameTable::Process().Find(frame);
    if (entry == nullptr) {
        return rc::kBadArgument;
    }
    const std::vector<uint8_t> bytes = entry->Build();
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    const int32_t mapped = MapUserPort(hub, slot, port, &native_hub, &native_slot, &native_port);
    if (mapped < 0) {
        return mapped; // the mapping has released the call
    }
    LinkPort& link = *GetLinkForHub(hub);
    const PortCommandTarget target{&link, native_hub, native_slot, native_port, hub, slot, port};
    int32_t result = LoadPort(target, bytes, stream_index);
    if (result >= 0 && Row(HubToLinkIndex(hub)).command_check != 0) {
        const int32_t committed = link.CommitPendingSettings();
        if (committed < 0) {
            result = committed;
        }
    }
    ClearBusyFlag();
    return result;
}

int32_t BKDeleteFrame(int32_t frame) { return FrameTable::Process().DeleteFrame(frame); }

int32_t BKCreateFrameAndPayload(FrameSpec frame_def, int32_t count, const uint8_t* bytes) {
    const int32_t frame = BKCreateFrame(frame_def);
    return frame < 0 ? frame : BKSetPayload(frame, count, bytes);
}

int32_t BKModifyFrame(int32_t frame, int32_t field_code, const uint8_t* bytes, int32_t count) {
    return FrameTable::Process().ModifyFrame(frame, field_code, bytes, count);
}

} // extern "C"
