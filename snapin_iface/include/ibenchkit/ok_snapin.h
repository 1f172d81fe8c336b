// `OkSnapIn<Extra...>`: a snap-in object whose every IVantaSnapIn method answers S_OK at once and
// writes none of its out-parameters. The module's reference snap-in is one as it stands; a snap-in
// that answers some calls otherwise derives from it and overrides just those. `Extra` are further
// interfaces the object serves beside IVantaSnapIn.
#pragma once

#include "ibenchkit/vanta_snapin.h"
#include "tbx/com/object.h"

namespace ibenchkit {

template <class... Extra> class OkSnapIn : public tbx::com::Object<IVantaSnapIn, Extra...> {
public:
    HRESULT Initialize(SNAPINPROPERTY*) override { return tbx::com::S_OK; }
    HRESULT VerifyPortName(std::string*) override { return tbx::com::S_OK; }
    HRESULT GetOfferedLoadFlag(int32_t*) override { return tbx::com::S_OK; }
    HRESULT CreateSetupScreen(WindowRef) override { return tbx::com::S_OK; }
    HRESULT DestroySetupScreen() override { return tbx::com::S_OK; }
    HRESULT PrepareForRun(int16_t, int32_t*) override { return tbx::com::S_OK; }
    HRESULT Run(int16_t) override { return tbx::com::S_OK; }
    HRESULT Stop(int16_t) override { return tbx::com::S_OK; }
    HRESULT GetChartInfo(SnapInChartInfoArray*, int16_t) override { return tbx::com::S_OK; }
    HRESULT SetChartInfo(SnapInChartInfoArray*, int16_t) override { return tbx::com::S_OK; }
    HRESULT GetCurrentVariantInfo(SnapInVariantInfoArray*, int16_t) override {
        return tbx::com::S_OK;
    }
    HRESULT SetCurrentVariantInfo(SnapInVariantInfoArray*, int16_t) override {
        return tbx::com::S_OK;
    }
    HRESULT OnConnect() override { return tbx::com::S_OK; }
    HRESULT FilterDllMsg(WindowMessage*, int32_t*) override { return tbx::com::S_OK; }
    HRESULT CreateSplash(WindowRef*) override { return tbx::com::S_OK; }
    HRESULT Splash() override { return tbx::com::S_OK; }
    HRESULT Serialize(CArchive*, int32_t*) override { return tbx::com::S_OK; }
    HRESULT UpdateData(int32_t*) override { return tbx::com::S_OK; }
    HRESULT GetVoIPFlag(int32_t*) override { return tbx::com::S_OK; }
    HRESULT GetMultiportFlowsFlag(int32_t*) override { return tbx::com::S_OK; }
    HRESULT GetSnapShotSampleSize(int32_t*, int32_t*) override { return tbx::com::S_OK; }
    HRESULT SyncPortData() override { return tbx::com::S_OK; }
    HRESULT OnBeforeConnect() override { return tbx::com::S_OK; }
    HRESULT SamplingChartNum(int32_t*) override { return tbx::com::S_OK; }
    HRESULT SamplingDetailNum(int32_t*) override { return tbx::com::S_OK; }
    HRESULT SetMainWnd(WindowRef) override { return tbx::com::S_OK; }
    HRESULT WriteKSCOutputFile() override { return tbx::com::S_OK; }
    HRESULT TrackerFieldName(std::string*) override { return tbx::com::S_OK; }
    HRESULT GetDHCPFlowState(int32_t*) override { return tbx::com::S_OK; }
    HRESULT DHCPAction(int32_t, int32_t*) override { return tbx::com::S_OK; }
    HRESULT ProcessDHCPFlows(void*, void*) override { return tbx::com::S_OK; }
    HRESULT DHCPLeaseExpireyTime(uint32_t) override { return tbx::com::S_OK; }
};

} // namespace ibenchkit
