// `OkLoomhall`: a host whose every ILoomhall method answers S_OK at once, for a snap-in object
// driven without the host program. The open profile's settings answer their defaults, the profile
// is never the one of a new, unnamed profile, every message box is answered with button 1 (OK)
// and every queued result block is deleted (its rows stay the caller's to free: a host that gets
// rows overrides QueueResults). A host that answers some calls otherwise derives from it and
// overrides just those.
#pragma once

#include "ibenchkit/vanta_snapin.h"
#include "tbx/com/object.h"

#include <string>

namespace ibenchkit {

class OkLoomhall : public tbx::com::Object<ILoomhall> {
public:
    using HRESULT = tbx::com::HRESULT;
    static constexpr int32_t kAnswerOk = 1;

    HRESULT CompareSetupPath(int32_t* same) override {
        *same = 0;
        return tbx::com::S_OK;
    }
    HRESULT SetDocumentModified(int32_t) override { return tbx::com::S_OK; }
    HRESULT GetControllerID(int32_t*) override { return tbx::com::S_OK; }
    HRESULT GetSetupInt(const char*, const char*, int32_t dflt, int32_t* value) override {
        *value = dflt;
        return tbx::com::S_OK;
    }
    HRESULT GetSetupString(const char*, const char*, const char* dflt,
                           std::string* value) override {
        *value = dflt != nullptr ? dflt : "";
        return tbx::com::S_OK;
    }
    HRESULT WriteSetupInt(const char*, const char*, int32_t) override { return tbx::com::S_OK; }
    HRESULT WriteSetupString(const char*, const char*, const char*) override {
        return tbx::com::S_OK;
    }
    HRESULT SetStatusText(const char*) override { return tbx::com::S_OK; }
    HRESULT ShowMessageBox(const char*, int32_t* result, int32_t) override {
        *result = kAnswerOk;
        return tbx::com::S_OK;
    }
    HRESULT ShowProgress(const char*) override { return tbx::com::S_OK; }
    HRESULT HideProgress() override { return tbx::com::S_OK; }
    HRESULT TestComplete(int32_t, int32_t) override { return tbx::com::S_OK; }
    HRESULT SetRunState(int32_t) override { return tbx::com::S_OK; }
    HRESULT HoldViewUpdates(int32_t) override { return tbx::com::S_OK; }
    HRESULT GetResultPath(int16_t, std::string*, int32_t, int32_t) override {
        return tbx::com::S_OK;
    }
    HRESULT UpdateVariantInfo(int16_t) override { return tbx::com::S_OK; }
    HRESULT EnableVariantControls(int32_t) override { return tbx::com::S_OK; }
    HRESULT QueueResults(int32_t, CResultsData* block) override {
        delete block;
        return tbx::com::S_OK;
    }
    HRESULT IsDocumentModified(int32_t*) override { return tbx::com::S_OK; }
};

} // namespace ibenchkit
