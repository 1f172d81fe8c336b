// The IBenchkit server: the reference snap-in VantaSnapIn, the module's class table with the
// registration of its ProgIDs and class key, the type library, and the four entry points.
#include "ibenchkit/vanta_snapin.h"
#include "ibenchkit/vanta_snapin_typeinfo.h"
#include "tbx/com/server_module.h"

namespace ibenchkit {
namespace {

namespace com = tbx::com;
using com::S_OK;

// Holds no state: every method answers S_OK at once and writes none of its out-parameters.
class VantaSnapIn final : public com::Object<IVantaSnapIn> {
public:
    HRESULT Initialize(SNAPINPROPERTY*) override { return S_OK; }
    HRESULT VerifyPortName(std::string*) override { return S_OK; }
    HRESULT GetOfferedLoadFlag(int32_t*) override { return S_OK; }
    HRESULT CreateSetupScreen(WindowRef) override { return S_OK; }
    HRESULT DestroySetupScreen() override { return S_OK; }
    HRESULT PrepareForRun(int16_t, int32_t*) override { return S_OK; }
    HRESULT Run(int16_t) override { return S_OK; }
    HRESULT Stop(int16_t) override { return S_OK; }
    HRESULT GetChartInfo(SnapInChartInfoArray*, int16_t) override { return S_OK; }
    HRESULT SetChartInfo(SnapInChartInfoArray*, int16_t) override { return S_OK; }
    HRESULT GetCurrentVariantInfo(SnapInVariantInfoArray*, int16_t) override { return S_OK; }
    HRESULT SetCurrentVariantInfo(SnapInVariantInfoArray*, int16_t) override { return S_OK; }
    HRESULT OnConnect() override { return S_OK; }
    HRESULT FilterDllMsg(WindowMessage*, int32_t*) override { return S_OK; }
    HRESULT CreateSplash(WindowRef*) override { return S_OK; }
    HRESULT Splash() override { return S_OK; }
    HRESULT Serialize(CArchive*, int32_t*) override { return S_OK; }
    HRESULT UpdateData(int32_t*) override { return S_OK; }
    HRESULT GetVoIPFlag(int32_t*) override { return S_OK; }
    HRESULT GetMultiportFlowsFlag(int32_t*) override { return S_OK; }
    HRESULT GetSnapShotSampleSize(int32_t*, int32_t*) override { return S_OK; }
    HRESULT SyncPortData() override { return S_OK; }
    HRESULT OnBeforeConnect() override { return S_OK; }
    HRESULT SamplingChartNum(int32_t*) override { return S_OK; }
    HRESULT SamplingDetailNum(int32_t*) override { return S_OK; }
    HRESULT SetMainWnd(WindowRef) override { return S_OK; }
    HRESULT WriteKSCOutputFile() override { return S_OK; }
    HRESULT TrackerFieldName(std::string*) override { return S_OK; }
    HRESULT GetDHCPFlowState(int32_t*) override { return S_OK; }
    HRESULT DHCPAction(int32_t, int32_t*) override { return S_OK; }
    HRESULT ProcessDHCPFlows(void*, void*) override { return S_OK; }
    HRESULT DHCPLeaseExpireyTime(uint32_t) override { return S_OK; }
};

// The registration script of the one class: both ProgIDs, and CLSID\{...} with its
// in-process server (apartment threading) and type library.
const com::ClassEntry classes[] = {
    {{"VantaSnapIn Class", CLSID_VantaSnapIn, kVantaSnapInProgId,
      kVantaSnapInVersionIndependentProgId, LIBID_IBENCHKITLib, "Apartment"},
     &com::createObjectFor<VantaSnapIn>}};

com::ServerModule module(classes, &typeinfo::kIBenchkitTypeLib);

} // namespace
} // namespace ibenchkit

TBX_COM_SERVER_EXPORTS(ibenchkit::module)
