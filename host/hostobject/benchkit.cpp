#include "host/hostobject/benchkit.h"

#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace host {

namespace com = tbx::com;
namespace fs = std::filesystem;

namespace {

// Box types with a choice of three (Abort/Retry/Ignore, Yes/No/Cancel) have this bit.
constexpr int32_t kThreeChoiceBit = 2;
constexpr int32_t IDABORT = 3;
constexpr size_t kSetupStringMax = 9999;
// The answer of the callback interface once its CBenchkit is gone.
constexpr tbx::com::HRESULT kHostGone = tbx::com::E_UNEXPECTED;

constexpr const char* kResultsDir = "Results";

const char* ResultFileName(int32_t kind) {
    switch (static_cast<ResultFileKind>(kind)) {
    case ResultFileKind::Results:
        return "results.txt";
    case ResultFileKind::Verbatim:
        return "verbatim.txt";
    case ResultFileKind::Analysis:
        return "analysis.txt";
    case ResultFileKind::Rogue:
        return "rogue.txt";
    }
    return "verbatim.bin";
}

// A value text that reads completely as a number other than zero.
bool IsNonZeroNumber(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && value != 0.0;
}

// Separators and ".." of a name or value, each replaced by "_".
std::string SafeLevelText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' || text[i] == '\\') {
            out += '_';
        } else if (text.compare(i, 2, "..") == 0) {
            out += '_';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string TestCompleteText(int32_t status) {
    switch (static_cast<ibenchkit::TestEndStatus>(status)) {
    case ibenchkit::TestEndStatus::Completed:
        return "Test Completed Successfully.";
    case ibenchkit::TestEndStatus::StoppedByUser:
        return "Test Aborted at User's Request";
    case ibenchkit::TestEndStatus::AbortedOnError:
        return "Test Aborted due to Error!";
    case ibenchkit::TestEndStatus::CompletedWithWarnings:
        return "Test Completed with Warning(s)";
    }
    return {};
}

std::string ResultPathLevel(const std::string& name, const std::string& value) {
    std::string shown = value;
    const size_t point = shown.find('.');
    if (point != std::string::npos && IsNonZeroNumber(shown) &&
        std::atoi(shown.c_str() + point + 1) == 0) {
        shown.erase(point);
    }
    // Name and value are cleaned together: "." and "." must not join to "..".
    return SafeLevelText(name + shown);
}

// ILoomhall of one CBenchkit: every slot forwards to its owner and answers S_OK. The interface
// counts its own references: a snap-in object that outlives its CBenchkit (someone else still
// holds it) keeps a valid interface whose slots then answer kHostGone.
class CBenchkit::XLoomhall final : public ILoomhall {
public:
    explicit XLoomhall(CBenchkit& owner) : owner_(&owner) {}

    // The owner goes: later calls reach nothing, and the owner's reference is given up.
    void Detach() {
        owner_ = nullptr;
        release();
    }
    uint32_t References() const { return refs_.load(); }

    HRESULT queryInterface(const Guid& riid, void** out) override {
        if (out == nullptr) {
            return com::E_POINTER;
        }
        if (riid == ILoomhall::iid || riid == com::IUnknownLike::iid) {
            *out = static_cast<ILoomhall*>(this);
            addRef();
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override {
        const uint32_t left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT CompareSetupPath(int32_t* pbSame) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        IBenchkitDocument* doc = owner_->document_;
        *pbSame = doc != nullptr && doc->NewProfileSetupPath() == owner_->settingsPath_ ? 1 : 0;
        return com::S_OK;
    }
    HRESULT SetDocumentModified(int32_t bModified) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->document_ != nullptr) {
            owner_->document_->SetModifiedFlag(bModified != 0);
        }
        return com::S_OK;
    }
    HRESULT GetControllerID(int32_t* pID) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        *pID = owner_->linkCount_ ? owner_->linkCount_() : 0;
        return com::S_OK;
    }
    HRESULT GetSetupInt(const char* section, const char* key, int32_t dflt,
                        int32_t* pValue) override;
    HRESULT GetSetupString(const char* section, const char* key, const char* dflt,
                           std::string* pValue) override;
    HRESULT WriteSetupInt(const char* section, const char* key, int32_t value) override;
    HRESULT WriteSetupString(const char* section, const char* key, const char* text) override;
    HRESULT SetStatusText(const char* text) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        owner_->SetStatusText(text != nullptr ? text : "");
        return com::S_OK;
    }
    HRESULT ShowMessageBox(const char* text, int32_t* pResult, int32_t type) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        owner_->inBox_ = true;
        if (owner_->document_ != nullptr) {
            *pResult = owner_->ShowMessageBox(text != nullptr ? text : "", type);
        }
        owner_->inBox_ = false;
        return com::S_OK;
    }
    HRESULT ShowProgress(const char* text) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->frame_ != nullptr) {
            owner_->frame_->HideProgressBox();
            owner_->frame_->ShowProgressBox(text != nullptr ? text : "");
        }
        return com::S_OK;
    }
    HRESULT HideProgress() override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->frame_ != nullptr) {
            owner_->frame_->HideProgressBox();
        }
        return com::S_OK;
    }
    HRESULT TestComplete(int32_t /*test*/, int32_t status) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        owner_->TestComplete(status);
        return com::S_OK;
    }
    HRESULT SetRunState(int32_t bRunning) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->document_ != nullptr) {
            owner_->document_->SetRunState(bRunning != 0);
        }
        return com::S_OK;
    }
    HRESULT HoldViewUpdates(int32_t bHold) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->document_ != nullptr) {
            owner_->document_->HoldViewUpdates(bHold != 0);
        }
        return com::S_OK;
    }
    HRESULT GetResultPath(int16_t test, std::string* pPath, int32_t kind,
                          int32_t bCreate) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        *pPath = owner_->GetResultPath(test, kind, bCreate != 0);
        return com::S_OK;
    }
    HRESULT UpdateVariantInfo(int16_t test) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->document_ != nullptr) {
            owner_->document_->UpdateVariantInfo(test);
        }
        return com::S_OK;
    }
    HRESULT EnableVariantControls(int32_t /*unused*/) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->document_ != nullptr) {
            owner_->document_->EnableVariantControls();
        }
        return com::S_OK;
    }
    HRESULT QueueResults(int32_t /*test*/, ibenchkit::CResultsData* pData) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->document_ != nullptr) {
            owner_->document_->QueueResultBlock(pData);
            if (owner_->frame_ != nullptr) {
                owner_->frame_->PostResults(pData);
            }
        }
        return com::S_OK;
    }
    HRESULT IsDocumentModified(int32_t* pbModified) override {
        if (owner_ == nullptr) {
            return kHostGone;
        }
        if (owner_->document_ != nullptr) {
            *pbModified = owner_->document_->IsModified() ? 1 : 0;
        }
        return com::S_OK;
    }

private:
    ~XLoomhall() = default;

    CBenchkit* owner_;
    std::atomic<uint32_t> refs_{1}; // the owner's
};

} // namespace host

namespace host {

// The settings slots act on the document's settings file; a prototype, which has no document,
// reads the defaults and writes nothing.
HRESULT CBenchkit::XLoomhall::GetSetupInt(const char* section, const char* key, int32_t dflt,
                                          int32_t* pValue) {
    if (owner_ == nullptr) {
        return kHostGone;
    }
    *pValue = owner_->document_ != nullptr
                  ? owner_->setupReader_.GetInt(owner_->settingsPath_, section, key, dflt)
                  : dflt;
    return com::S_OK;
}

HRESULT CBenchkit::XLoomhall::GetSetupString(const char* section, const char* key, const char* dflt,
                                             std::string* pValue) {
    if (owner_ == nullptr) {
        return kHostGone;
    }
    const std::string_view fallback = dflt != nullptr ? dflt : "";
    *pValue = owner_->document_ != nullptr
                  ? owner_->setupReader_.GetString(owner_->settingsPath_, section, key, fallback,
                                                   kSetupStringMax + 1)
                  : std::string(fallback.substr(0, kSetupStringMax));
    return com::S_OK;
}

HRESULT CBenchkit::XLoomhall::WriteSetupInt(const char* section, const char* key, int32_t value) {
    if (owner_ == nullptr) {
        return kHostGone;
    }
    if (owner_->document_ != nullptr &&
        !tbx::settings::profile::writeInt(owner_->settingsPath_, section, key, value)) {
        ++owner_->failedSetupWrites_;
    }
    return com::S_OK;
}

HRESULT CBenchkit::XLoomhall::WriteSetupString(const char* section, const char* key,
                                               const char* text) {
    if (owner_ == nullptr) {
        return kHostGone;
    }
    if (owner_->document_ != nullptr &&
        !tbx::settings::profile::writeString(owner_->settingsPath_, section, key,
                                             text != nullptr ? text : "")) {
        ++owner_->failedSetupWrites_;
    }
    return com::S_OK;
}

CBenchkit::CBenchkit(const std::string& progID, std::string settingsPath, int32_t prototypeFlag)
    : progID_(progID), settingsPath_(std::move(settingsPath)), prototypeFlag_(prototypeFlag),
      loomhall_(new XLoomhall(*this)),
      waitStep_([](int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
    if (!progID.empty() && !snapIn_) {
        Guid clsid;
        if (com::succeeded(com::classIdFromText(progID, &clsid))) {
            CreateSnapIn(clsid);
        }
    }
}

CBenchkit::~CBenchkit() {
    snapIn_.reset();
    if (frame_ != nullptr && document_ != nullptr) {
        frame_->HideProgressBox();
    }
    loomhall_->Detach();
}

uint32_t CBenchkit::ReferenceCount() const { return loomhall_->References(); }

HRESULT CBenchkit::CreateSnapIn(const Guid& clsid, uint32_t context) {
    snapIn_.reset();
    com::Ref<com::IUnknownLike> object;
    HRESULT hr = com::createInstance(clsid, nullptr, context, com::IUnknownLike::iid, object.put());
    if (com::failed(hr)) {
        return hr;
    }
    // Running the object is a no-op here; the interface comes from the object.
    hr = object->queryInterface(IVantaSnapIn::iid, snapIn_.put());
    return hr;
}

ILoomhall* CBenchkit::Loomhall() { return loomhall_; }

void CBenchkit::Initialize() {
    property_.RelatedTests = nullptr;
    property_.pLoomhall = nullptr;
    // The record holds the interface without a reference of its own: the snap-in adds one.
    property_.pLoomhall = loomhall_;
    property_.hMainWnd = frame_ != nullptr ? frame_->Window() : ibenchkit::WindowRef::None;
    property_.pPorts = ports_;
    property_.engineVersion.clear();
    property_.optionB = 0;
    property_.editionFlag = 0;
    if (snapIn_) {
        com::check(snapIn_->Initialize(&property_), IVantaSnapIn::iid);
    }
}

void CBenchkit::SetStatusText(const std::string& text) {
    if (frame_ != nullptr) {
        if (frame_->MarqueeShown() && document_ != nullptr && document_->IsRunActive()) {
            frame_->SendMarqueeText(text);
        } else {
            frame_->SetStatusBarText(text);
        }
    }
    if (log_ != nullptr) {
        log_->Append(text + "\r\n");
    }
}

void CBenchkit::WaitForStopLock() {
    while (!document_->TryTakeStopLock()) {
        waitStep_(kStopLockWaitMs);
    }
}

int32_t CBenchkit::ShowMessageBox(const std::string& text, int32_t type) {
    const auto show = [&] { return frame_ != nullptr ? frame_->SendMessageBox(text, type) : 0; };
    if ((type & kThreeChoiceBit) == 0) {
        return show();
    }
    WaitForStopLock();
    const int32_t answer = document_->StopRequested() ? IDABORT : show();
    document_->ReleaseStopLock();
    return answer;
}

void CBenchkit::TestComplete(int32_t status) {
    if (document_ != nullptr) {
        WaitForStopLock();
        document_->SetRunState(false);
        document_->ReleaseStopLock();
    }
    SetStatusText(TestCompleteText(status));
}

std::string CBenchkit::GetResultPath(int16_t test, int32_t kind, bool create) {
    std::string path = fs::path(settingsPath_).parent_path().string();
    path += "/";
    path += kResultsDir;
    path += "/" + std::to_string(test) + "/";
    if (kind == static_cast<int32_t>(ResultFileKind::Results) && snapIn_) {
        ibenchkit::SnapInVariantInfoArray variables;
        com::check(snapIn_->GetCurrentVariantInfo(&variables, test), IVantaSnapIn::iid);
        for (const ibenchkit::SNAPINVARIANTINFO& variable : variables) {
            if (!variable.Current.empty()) {
                path += ResultPathLevel(variable.Name, variable.Current) + "/";
            }
        }
    }
    if (create) {
        std::error_code ignored;
        fs::create_directories(path, ignored);
    }
    return path + ResultFileName(kind);
}

} // namespace host
