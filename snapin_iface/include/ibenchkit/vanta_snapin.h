// IVantaSnapIn, the interface every test snap-in implements and the host program calls, and
// ILoomhall, the host's callback interface that the snap-in receives in SNAPINPROPERTY.
//
// Both are used in-process only: pointer parameters carry the caller's own objects and
// nothing is marshalled. Every method answers an HRESULT.
#pragma once

#include <cstdint>
#include <string>

#include "ibenchkit/snapin_records.h"
#include "tbx/com/unknown.h"

namespace ibenchkit {

using tbx::com::Guid;
using tbx::com::HRESULT;

inline constexpr Guid LIBID_IBENCHKITLib = Guid::literal("{594CC964-A5F1-4226-9733-96E5D6949F23}");
// The reference snap-in of this module: every method answers S_OK and does nothing.
inline constexpr Guid CLSID_VantaSnapIn = Guid::literal("{594CC972-A5F1-4226-9733-96E5D6949F23}");
inline constexpr const char* kVantaSnapInProgId = "IBenchkit.VantaSnapIn.1";
inline constexpr const char* kVantaSnapInVersionIndependentProgId = "IBenchkit.VantaSnapIn";

class IVantaSnapIn : public tbx::com::IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{594CC971-A5F1-4226-9733-96E5D6949F23}");

    // Once after creation, with the host's part of the record filled.
    virtual HRESULT Initialize(SNAPINPROPERTY* pSNAPINPROPERTY) = 0;
    // Replaces a port display name by its alias.
    virtual HRESULT VerifyPortName(std::string* pString) = 0;
    virtual HRESULT GetOfferedLoadFlag(int32_t* bFlag) = 0;
    virtual HRESULT CreateSetupScreen(WindowRef hParent) = 0;
    virtual HRESULT DestroySetupScreen() = 0;
    // Before every run (a TestIndex, or the DHCP request or release action); a non-zero
    // *bError stops the command.
    virtual HRESULT PrepareForRun(int16_t numRunnable, int32_t* bError) = 0;
    // On the host's run thread; returns when the test has ended.
    virtual HRESULT Run(int16_t numRunnable) = 0;
    // -1 when the user stops the run, 1 when a chassis link went down.
    virtual HRESULT Stop(int16_t numRunnable) = 0;
    virtual HRESULT GetChartInfo(SnapInChartInfoArray* pCArraySNAPINCHARTINFO,
                                 int16_t numRunnable) = 0;
    virtual HRESULT SetChartInfo(SnapInChartInfoArray* pCArraySNAPINCHARTINFO,
                                 int16_t numRunnable) = 0;
    virtual HRESULT GetCurrentVariantInfo(SnapInVariantInfoArray* pCArrayVARIANTINFO,
                                          int16_t numRunnable) = 0;
    virtual HRESULT SetCurrentVariantInfo(SnapInVariantInfoArray* pCArrayVARIANTINFO,
                                          int16_t numRunnable) = 0;
    // After the chassis links are up.
    virtual HRESULT OnConnect() = 0;
    virtual HRESULT FilterDllMsg(WindowMessage* lpMsg, int32_t* bProcessed) = 0;
    virtual HRESULT CreateSplash(WindowRef* hSplash) = 0;
    virtual HRESULT Splash() = 0;
    // Stores or loads the snap-in's whole set-up.
    virtual HRESULT Serialize(CArchive* pCArchive, int32_t* bError) = 0;
    // Moves dialog data into the set-up; *bOK 0 cancels the host's command.
    virtual HRESULT UpdateData(int32_t* bOK) = 0;
    virtual HRESULT GetVoIPFlag(int32_t* bFlag) = 0;
    virtual HRESULT GetMultiportFlowsFlag(int32_t* bFlag) = 0;
    virtual HRESULT GetSnapShotSampleSize(int32_t* lFrames, int32_t* lStreams) = 0;
    virtual HRESULT SyncPortData() = 0;
    // Before the chassis links change.
    virtual HRESULT OnBeforeConnect() = 0;
    virtual HRESULT SamplingChartNum(int32_t* pVal) = 0;
    virtual HRESULT SamplingDetailNum(int32_t* pVal) = 0;
    virtual HRESULT SetMainWnd(WindowRef hwndMainWnd) = 0;
    // The script export.
    virtual HRESULT WriteKSCOutputFile() = 0;
    virtual HRESULT TrackerFieldName(std::string* pVal) = 0;
    virtual HRESULT GetDHCPFlowState(int32_t* pDHCPState) = 0;
    virtual HRESULT DHCPAction(int32_t lCmd, int32_t* pDHCPState) = 0;
    // The snap-in's own DHCP results and the engine's status record, handed back unchanged
    // from the snap-in's completion message; the host never looks inside.
    virtual HRESULT ProcessDHCPFlows(void* pResults, void* plStatus) = 0;
    virtual HRESULT DHCPLeaseExpireyTime(uint32_t l) = 0;

protected:
    ~IVantaSnapIn() = default;
};

class ILoomhall : public tbx::com::IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{594CC985-A5F1-4226-9733-96E5D6949F23}");

    // 1 when the settings file kept for the snap-in is the one of a new, unnamed profile.
    virtual HRESULT CompareSetupPath(int32_t* pbSame) = 0;
    virtual HRESULT SetDocumentModified(int32_t bModified) = 0;
    // The number of chassis links the host holds.
    virtual HRESULT GetControllerID(int32_t* pID) = 0;
    // Settings of the open profile.
    virtual HRESULT GetSetupInt(const char* section, const char* key, int32_t dflt,
                                int32_t* pValue) = 0;
    // A null default means the empty text.
    virtual HRESULT GetSetupString(const char* section, const char* key, const char* dflt,
                                   std::string* pValue) = 0;
    virtual HRESULT WriteSetupInt(const char* section, const char* key, int32_t value) = 0;
    virtual HRESULT WriteSetupString(const char* section, const char* key, const char* text) = 0;
    virtual HRESULT SetStatusText(const char* text) = 0;
    // A message box of that box type on the host's user-interface thread; *pResult is the
    // button pressed.
    virtual HRESULT ShowMessageBox(const char* text, int32_t* pResult, int32_t type) = 0;
    virtual HRESULT ShowProgress(const char* text) = 0;
    virtual HRESULT HideProgress() = 0;
    // Ends the run; `status` is a TestEndStatus.
    virtual HRESULT TestComplete(int32_t test, int32_t status) = 0;
    virtual HRESULT SetRunState(int32_t bRunning) = 0;
    virtual HRESULT HoldViewUpdates(int32_t bHold) = 0;
    virtual HRESULT GetResultPath(int16_t test, std::string* pPath, int32_t kind,
                                  int32_t bCreate) = 0;
    virtual HRESULT UpdateVariantInfo(int16_t test) = 0;
    virtual HRESULT EnableVariantControls(int32_t unused) = 0;
    // Takes over the block and its rows.
    virtual HRESULT QueueResults(int32_t test, CResultsData* pData) = 0;
    virtual HRESULT IsDocumentModified(int32_t* pbModified) = 0;

protected:
    ~ILoomhall() = default;
};

} // namespace ibenchkit
