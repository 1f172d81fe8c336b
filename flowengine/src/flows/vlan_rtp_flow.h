// The voice flow of RTP with an IEEE 802.1Q tag of its own (flow type 1009): the RTP flow's
// behaviour over the tagged record, on typed streams only.
#pragma once

#include "flows/rtp_flow.h"
#include "flows/vlan_transport_flow.h"

namespace RillwayApi {

extern template class CRtpFlowBody<CVlanTransportFlow<StreamRTPVLAN>>;

class CVLanRTPFlow : public CRtpFlowBody<CVlanTransportFlow<StreamRTPVLAN>> {
public:
    CVLanRTPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowFlowRecord* record) override;
    void Validate() override;
    void ValidateStutter() override;

protected:
    const TransportForms& Forms() const override;
    std::string_view CannotBeTagged() const override;
    uint32_t LimitedMaxFrameLength() const override;
    // The sample frame carries the own tag only, whatever the stack.
    size_t WriteSampleLink(uint8_t* frame) const override { return WriteSampleTags(frame, 0); }
    // Without the stacked tags in the sample, a variation of the tags cannot be followed.
    void CollectLinkValues(uint8_t* frame, const FieldValueRequest& request) override {
        if (mStackedTags.empty()) {
            CRtpFlowBody::CollectLinkValues(frame, request);
        }
    }
};

} // namespace RillwayApi
