// One port's load and voice set-up for the current load step: the load from the custom load
// table's cell (or the port's own load list), the port's transmission, and the voice test
// structure of voice-capable cards with transmit voice streams.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/misc_structs.h"
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>

namespace RillwayApi {

namespace {

// Sets up one port for the current load step, then sends the chassis the voice test structure if
// the port needs it. With a custom load table in use, the port's load mode picks the row and the
// step index the cell; a port without a cell is marked idle and gets no load or transmit set-up.
// Without the table, the port works from its own load list. The voice check comes last on both
// paths, so it also runs for an idle port.
constexpr int32_t kIterationTransmit = 0;

bool HasTxVoiceStreams(const RW_CPort& port) {
    return std::ranges::any_of(port.TxFlows(),
                               [](const CFlow* flow) { return flow->IsVoiceFlow(); });
}

void SendVoiceTestStructure(RW_CPort* port, uint32_t durationMs) {
    // Zero-filled, so a duration of 0 goes to the card as 0.
    VoiceTestSetup v_test_setup{};
    if (durationMs != 0) {
        v_test_setup.ulTestDuration = durationMs;
    }
    ChassisCall("HTSetStructure(L3_VOICE_TEST_SETUP, 0, 0, 0, (void*)(&v_test_setup), "
                "sizeof(VoiceTestSetup), port->Hub(), port->Slot(), port->Port())",
                [&] {
                    return HTSetStructure(L3_VOICE_TEST_SETUP, 0, 0, 0, &v_test_setup,
                                          sizeof(VoiceTestSetup), port->Hub(), port->Slot(),
                                          port->Port());
                });
}

} // namespace

void CTestCore::SetupVoiceTest(RW_CPort* port) {
    ApplyPaddingMode(port);
    if (mCustomLoadTableInUse != 0) {
        const int32_t row = port->LoadMode();
        const CustomLoadCell* cell = nullptr;
        // The row is signed: a negative one must be ruled out before the cast turns it into a huge
        // index. The step is checked against its own row, as rows may differ in length.
        if (row >= 0 && static_cast<size_t>(row) < mLoadTable.size() &&
            mLoadStepIndex < mLoadTable[row].size()) {
            cell = &mLoadTable[row][mLoadStepIndex];
        }
        if (cell == nullptr) {
            port->SetIdleInStep(true);
        } else {
            port->SetIdleInStep(false);
            port->SetLoad(cell->load);
            if (cell->randomLoad) {
                port->SetGapRange(
                    {cell->randomLoad->first, cell->randomLoad->second, cell->randomLoad->third});
            }
            port->SetupTransmit(kIterationTransmit);
        }
    } else {
        port->SetIdleInStep(false);
        port->SetIterationLoad(mLoadStepIndex);
        port->SetupTransmit(kIterationTransmit);
    }
    SendVoiceTestSetup(port);
}

void CTestCore::SendVoiceTestSetup(RW_CPort* port) {
    // A voice-capable card that transmits only other streams gets no structure.
    if (IsVoiceCapableCard(port) && HasTxVoiceStreams(*port)) {
        SendVoiceTestStructure(port, mDuration);
    }
}

} // namespace RillwayApi
