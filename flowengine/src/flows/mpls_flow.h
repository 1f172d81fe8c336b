// What the two MPLS flows add to their IPv4 or UDP base: a label stack from the flow record that
// every stream of the flow carries between its Ethernet and IPv4 headers, sent after the base's
// streams as a typed label list per stream or as one label header object for all of them. Only
// the stream-object cards take labels.
#pragma once

#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/mpls_flow_texts.h"
#include "flows/mpls_labels.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RillwayApi {

template <typename Base> class CMplsFlow : public Base {
public:
    // An MPLS flow writes no description block.
    CTextLog& Describe(CTextLog& log) override { return log; }

    void ValidateStutter() override {
        Base::ValidateStutter();
        this->mMinFrameLength += mLabels.HeaderBytes();
    }

    void DefineStreams(uint32_t firstStreamIndex) override {
        Base::DefineStreams(firstStreamIndex);
        if (this->mTxPort->IsGigaloftCard()) {
            SendLabelLists(firstStreamIndex);
        }
    }

    void DefineStreamObjects(uint32_t firstStreamIndex) override {
        Base::DefineStreamObjects(firstStreamIndex);
        if (this->mTxPort->IsGigaloftCard()) {
            CreateLabelHeaders(firstStreamIndex);
        }
    }

    int32_t MplsLabelCount() override { return mLabels.Count(); }
    void SetMplsLabel(int32_t index, int32_t label) override { mLabels.SetLabel(index, label); }
    int32_t MplsLabel(int32_t index) override { return mLabels.Label(index); }
    void LogMplsLabels() override {
        CTestCore* test = CurrentTest();
        mLabels.Log(test != nullptr ? test->MplsLabelsFile() : nullptr, this->mName);
    }

    const MplsLabelStack& Labels() const { return mLabels; }

protected:
    // The labels of the record behind the base's configuration; each adds 4 header bytes.
    void TakeLabels(const FlowMplsLabelStack& record) {
        mLabels.Take(record);
        this->mHeaderOverhead = static_cast<int16_t>(this->mHeaderOverhead + mLabels.HeaderBytes());
    }

    // Labels reach only the stream-object cards.
    void CheckLabelCard() {
        if (!this->mTxPort->IsGigaloftCard()) {
            RaiseFlowError(std::string(flowtext::kPortWord) + this->mTxPort->Name() +
                               std::string(flowtext::kNoMplsFeature),
                           kSeverityError, kErrorConfiguration, true);
        }
    }

    MplsLabelStack mLabels;

private:
    // The list of the first stream (define form at index 1), then one modify per copy.
    void SendLabelLists(uint32_t firstStreamIndex) {
        BKMPLSList mplsList{};
        if (!mLabels.FillList(mplsList)) {
            return;
        }
        const RW_CPort& port = *this->mTxPort;
        const auto send = [&](const char* text, int32_t type, uint32_t index) {
            ChassisCall(text, [&] {
                return HTSetStructure(type, static_cast<int32_t>(index), 0, 0, &mplsList,
                                      sizeof(BKMPLSList), port.Hub(), port.Slot(), port.Port());
            });
        };
        send(flowtext::kCallLabelList.data(), firstStreamIndex == 1 ? L3_DEFINE_MPLS : L3_MOD_MPLS,
             firstStreamIndex);
        if (this->mHighDensity != 0 || this->mVariableCount == 0) {
            return;
        }
        for (uint32_t index = 0; index < this->mVariableCount; ++index) {
            send(flowtext::kCallCopyLabelList.data(), L3_MOD_MPLS, firstStreamIndex + index + 1);
        }
    }

    // One label header list per stream of the flow, in one header object.
    void CreateLabelHeaders(uint32_t firstStreamIndex) {
        BKMPLSHeaderList list{};
        if (!mLabels.FillHeaderList(list)) {
            return;
        }
        const uint32_t streams = this->GetVariableCount() + 1;
        std::vector<BKMPLSHeaderList> lists(streams, list);
        BKProtocolHeaderRequest pHeaderInfo{};
        pHeaderInfo.ulHandle = this->TxStreamObject();
        pHeaderInfo.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
        pHeaderInfo.ucPerStream = 1;
        pHeaderInfo.uiCount = static_cast<uint16_t>(streams);
        pHeaderInfo.uiHeaderKind = BK_HEADER_MPLS_LIST;
        ChassisCall(flowtext::kCallLabelHeaders.data(), [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, lists.data(),
                                          pHeaderInfo.uiCount * sizeof(BKMPLSHeaderList));
        });
    }
};

} // namespace RillwayApi
