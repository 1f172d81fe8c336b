// A test double of a snap-in: a self-registering module that answers the host as scripted.
#include "fixture_snapin.h"
#include "ibenchkit/ok_snapin.h"
#include "tbx/com/server_module.h"

namespace host_fixture {
namespace {

namespace com = tbx::com;
using com::HRESULT;
using com::S_OK;
using namespace ibenchkit;

constexpr com::Guid kClsid = com::Guid::literal("{7A3E51C1-6B1D-4F0E-9C2A-5D8E1F203A41}");
constexpr com::Guid kLibId = com::Guid::literal("{7A3E51C2-6B1D-4F0E-9C2A-5D8E1F203A41}");

// Answers S_OK to every call it does not script.
class FixtureSnapIn final : public OkSnapIn<IFixtureSnapIn> {
public:
    ~FixtureSnapIn() override {
        if (host_ != nullptr) {
            host_->release();
        }
    }
    HRESULT Initialize(SNAPINPROPERTY* p) override {
        ++initializeCalls_;
        host_ = p->pLoomhall;
        host_->addRef();
        p->productName = kProductName;
        p->editionName = kEditionName;
        return S_OK;
    }
    HRESULT GetCurrentVariantInfo(SnapInVariantInfoArray* out, int16_t) override {
        *out = variables_;
        return S_OK;
    }
    HRESULT CreateSplash(WindowRef*) override {
        ++splashCalls_;
        return S_OK;
    }
    HRESULT Splash() override {
        ++splashCalls_;
        return S_OK;
    }
    HRESULT OnConnect() override {
        ++connectCalls_;
        return S_OK;
    }
    HRESULT GetMultiportFlowsFlag(int32_t* flag) override {
        *flag = multiportFlows_;
        return S_OK;
    }
    HRESULT OnBeforeConnect() override {
        ++beforeConnectCalls_;
        return S_OK;
    }
    HRESULT ProcessDHCPFlows(void* results, void* status) override {
        dhcpFlowsCalls_.emplace_back(results, status);
        return S_OK;
    }

    void SetVariables(std::vector<SNAPINVARIANTINFO> variables) override {
        variables_ = std::move(variables);
    }
    void SetMultiportFlows(int32_t flag) override { multiportFlows_ = flag; }
    ILoomhall* Host() const override { return host_; }
    int32_t BeforeConnectCalls() const override { return beforeConnectCalls_; }
    int32_t ConnectCalls() const override { return connectCalls_; }
    int32_t InitializeCalls() const override { return initializeCalls_; }
    int32_t SplashCalls() const override { return splashCalls_; }
    std::vector<std::pair<void*, void*>> DhcpFlowsCalls() const override { return dhcpFlowsCalls_; }

private:
    ILoomhall* host_ = nullptr;
    SnapInVariantInfoArray variables_;
    int32_t initializeCalls_ = 0;
    int32_t splashCalls_ = 0;
    int32_t beforeConnectCalls_ = 0;
    int32_t connectCalls_ = 0;
    int32_t multiportFlows_ = 0;
    std::vector<std::pair<void*, void*>> dhcpFlowsCalls_;
};

// Registered under the name the host derives from the module's file name "wySnap.so".
const com::ClassEntry classes[] = {{{"Fixture SnapIn", kClsid, "BrannockSystems.wySnap.1",
                                     "BrannockSystems.wySnap", kLibId, "Apartment"},
                                    &com::createObjectFor<FixtureSnapIn>}};

com::ServerModule module(classes);

} // namespace
} // namespace host_fixture

TBX_COM_SERVER_EXPORTS(host_fixture::module)
