// The flow whose frames begin with a header the user typed in whole (flow type 5000): 64 or 128
// bytes of an entry of the test's custom frame table. The engine knows no protocol in them; it
// varies up to two byte fields of the header (fixed start values, or cycled by the card for a
// high-density flow) and lets the card fill the rest of the frame. It runs on Ethernet, POS and
// ATM ports alike.
#pragma once

#include "flows/flow.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace RillwayApi {

class CCustomFlow : public CFlow {
public:
    // One of the two byte fields the flow varies.
    struct VariableField {
        uint8_t enabled = 0;
        uint16_t offset = 0;
        uint16_t width = 0; // bytes, 1 to 6
        uint32_t start = 0; // added to the header's bytes of a flow that is not high density
    };
    static constexpr uint16_t kShortHeader = 64;
    static constexpr uint16_t kLongHeader = 128;

    CCustomFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void ValidateStutter() override;
    void Configure(FlowFlowRecord* record) override;
    void DefineStreams(uint32_t firstStreamIndex) override;
    void DefineStreamObjects(uint32_t firstStreamIndex) override;
    void ValidateNetworks() override {}
    void* HeaderRecord() override { return nullptr; }
    void FormRxFlow(RxFlowRecord& record, int32_t dutType) override;
    void FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) override;
    void BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                         uint8_t* secondInUse) override;
    bool IsEthernetUnicastTx() override { return true; }
    bool IsEthernetUnicastRx() override { return true; }
    uint16_t Vpi() override { return mVpi; }
    uint16_t Vci() override { return mVci; }
    uint8_t CellLossPriority() override { return mCellLossPriority; }
    int32_t VcIndex() override { return mVcIndex; }
    void SetVcIndex(int32_t vcIndex) override { mVcIndex = vcIndex; }
    void ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad, uint32_t burstSize,
                   double gapUnit) override;
    void WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) override;
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override { return mFrameLength; }
    void ValidatePacketLength(uint32_t length) override;
    void CollectFieldValues(const FieldValueRequest& request) override;
    // A custom frame names no IP endpoint.
    void EndpointAddresses(FlowEndpointAddresses* /*record*/, bool /*destination*/) override {}
    bool HasLongSignature() override { return mHeaderLength == kLongHeader; }

    // --- the custom flow's own operation, after those of CFlow ---
    // The custom-frame flag, as IsCustomFrame answers it.
    virtual uint8_t IsCustomFlow() { return mCustomFrame; }

    // Adds the start values of a flow that is not high density to its fields of the header:
    // each field as a big-endian number of its width, modulo 2^(8 x width). A field that does
    // not lie within the header is left alone.
    void ApplyStartValues(std::vector<uint8_t>& header) const;
    // The header the flow sends: the first 64 or 128 bytes of its custom frame, zero-padded when
    // the frame is shorter (all zero without a frame).
    std::vector<uint8_t> HeaderBytes() const;
    // The gap between bursts on a POS port, in gap units; 0 on any other port.
    uint32_t PosInterburstGap(double frameRate, uint32_t burstSize, double gapUnit);

    const VariableField& Field(int n) const { return mFields[n]; }
    uint16_t HeaderLength() const { return mHeaderLength; }
    uint16_t HeaderRangeOffset() const { return mHeaderRangeOffset; }
    uint16_t HeaderRange() const { return mHeaderRange; }
    uint16_t FrameIndex() const { return mFrameIndex; }
    bool RandomLength() const { return mRandomLengthFlag != 0; }

private:
    // The header size the flow copies: 128 for a long header, else 64.
    size_t CopySize() const { return mHeaderLength == kLongHeader ? kLongHeader : kShortHeader; }
    // The field lies within the header copy.
    bool FitsHeader(const VariableField& field) const;
    // The offset message of a field that does not lie within the header.
    void RaiseOffsetOutsideHeader();
    // Frame-length limits and header overhead of the Tx port's medium.
    void SetAtmLimits();
    void SetPosLimits();
    void SetEthernetLimits();
    // The checks of a POS or ATM Tx port.
    void ValidatePosPort();
    void ValidateAtmPort();
    // The extension the flow's loads start from.
    L3StreamExtension DefaultExtension() const;
    // The load of an Ethernet (`pos` false) or POS Tx port.
    void ApplyPortLoad(double frameRate, uint32_t firstStreamIndex, double portLoad,
                       uint32_t burstSize, double gapUnit, bool pos);
    // Splits the packet count into bursts in the extension (the count message when it is too
    // large), and keeps the packets the stream sends.
    void LayOutBursts(L3StreamExtension& extension, double count, uint32_t burstSize, bool pos);
    void RaisePacketCount(bool pos);
    // Sends the extension of the first stream and, for a flow with copies, of its copies.
    void SendExtensions(L3StreamExtension& extension, uint32_t firstStreamIndex, bool customId,
                        bool pos);
    // The test's transmit duration in ms (its second duration value, at least 1, when 0).
    static uint32_t TransmitDuration();

    std::array<VariableField, 2> mFields{};
    uint16_t mHeaderRangeOffset = 0;
    uint16_t mHeaderRange = 0;
    uint16_t mFrameIndex = 0;
    uint16_t mHeaderLength = kShortHeader;
    uint16_t mVpi = 0;
    uint16_t mVci = 0;
    uint8_t mCellLossPriority = 0;
    int32_t mVcIndex = 0;
    uint32_t mFrameLength = 0;
    uint8_t mRandomLengthFlag = 0;
};

} // namespace RillwayApi
