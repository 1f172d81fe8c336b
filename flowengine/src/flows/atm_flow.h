// The common base of the IPv4 flows sent over one virtual circuit (VC) of an ATM port (flow types
// 4001 to 4004): the flow's VC, the checks of the VC's card, encapsulation and cell arithmetic,
// and the streams' rate extensions, which the ATM port writes with the frame rate it computed for
// the flow's VC.
#pragma once

#include "flowengine/flow_records.h"
#include "flows/flow.h"

#include <cstdint>

namespace RillwayApi {

class CAtmFlow : public CFlow {
public:
    CAtmFlow() = default;

    CTextLog& Describe(CTextLog& log) override;
    // The base checks, then the Tx port must be an ATM port.
    void Validate() override;
    // The base check, the Tx card must be an ATM card, and the minimum grows by the
    // encapsulation bytes of the flow's own VC.
    void ValidateStutter() override;
    uint16_t Vpi() override { return mVpi; }
    uint16_t Vci() override { return mVci; }
    uint8_t CellLossPriority() override { return mCellLossPriority; }
    int32_t VcIndex() override { return mVcIndex; }
    void SetVcIndex(int32_t vcIndex) override { mVcIndex = vcIndex; }
    // The rate extension of the flow's first stream, and the copies' step extension.
    void WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) override;
    // The base checks, the port's length unit and the cells' latency guideline.
    void ValidatePacketLength(uint32_t length) override;
    void SetHeaderOverhead(int16_t overhead) override { mHeaderOverhead = overhead; }
    bool LengthExcludesHeader() override { return true; }
    // An ATM flow has no Ethernet end addresses.
    void EndpointAddresses(FlowEndpointAddresses* /*record*/, bool /*destination*/) override {}

    // --- the operation after those of CFlow ---
    // Takes VPI, VCI and cell loss priority from the record's VC block.
    virtual void SetVpiVci(const FlowAtmCircuit* circuit);

protected:
    // The Tx port's VC-table entry at the flow's VC index; null off an ATM port or past the
    // table.
    const AtmVcEntry* BoundVc() const;
    // Its encapsulation; 0 without such an entry.
    uint8_t BoundEncapsulation() const;
    // The Tx card builds its streams as objects and the current test gives streams custom ids.
    bool CustomIdsOnCard() const;

    uint16_t mVpi = 0;
    uint16_t mVci = 0;
    uint8_t mCellLossPriority = 0;
    int32_t mVcIndex = 0;
};

// The smallest frame length of an ATM flow grows by these bytes on a VC of the encapsulation.
uint32_t AtmEncapsulationBytes(uint8_t encapsulation);

} // namespace RillwayApi
