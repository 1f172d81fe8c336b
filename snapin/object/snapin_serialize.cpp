// IVantaSnapIn::Serialize: the test parameters in the profile's settings file first, then the
// set-up in the profile's archive.
#include "core/credentials.h"
#include "core/test_list.h"
#include "object/wickmere_in.h"
#include "secret/secret_box.h"
#include "setup_archive/load_host.h"
#include "setup_archive/setup_archive.h"
#include "setup_archive/setup_versions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace wickmere {

namespace {

constexpr const char* kGeneralSection = "GENERAL";
constexpr const char* kVersionKey = "Version";
constexpr const char* kNoVersion = "0";
constexpr size_t kNoticeSize = 512;
constexpr const char* kSettingsExtension = ".ini";
using tbx::com::S_OK;

// What the archive's loader asks of the object beside its set-up.
class ObjectLoadHost final : public SetupLoadHost {
public:
    explicit ObjectLoadHost(CWickmereIn& object) : object_(object) {}

    CVantaWizard& Sheet() override { return object_.Sheet(); }
    ibenchkit::ILoomhall* Loomhall() const override { return object_.Loomhall(); }
    ibenchkit::VantaPortArray* HostPorts() const override { return object_.HostPorts(); }
    bool VoiceEdition() const override { return object_.VoiceEdition(); }
    int32_t SyncPorts() override { return object_.SyncPorts(); }
    void RebuildPortEntries(bool warnOnDefaults) override {
        object_.RebuildPortEntries(warnOnDefaults);
    }
    void ReloadPortPages() override { object_.ReloadPortPages(); }
    bool BuildPlaceholderPorts() override { return object_.BuildPlaceholderPorts(); }

private:
    CWickmereIn& object_;
};

} // namespace

void CWickmereIn::RecheckDhcpUse() {
    m_dhcpInUse = 0;
    for (const auto& flow : setup_.Flows().flows) {
        const FlowFlowRecord* r = flow->GetFlowRecord();
        if (flow->active == 1 && r != nullptr &&
            (r->sourceByDhcp == 1 || r->destinationByDhcp == 1)) {
            m_dhcpInUse = 1;
            return;
        }
    }
}

void CWickmereIn::FinishSerialize() {
    if (setup_.Ports().mismatch != 0) {
        setup_.ClampFlowPorts();
        setup_.Ports().mismatch = 0;
    }
    RecheckDhcpUse();
}

HRESULT CWickmereIn::Serialize(ibenchkit::CArchive* archive, int32_t* error) {
    if (archive == nullptr) {
        return S_OK;
    }
    if (archive->IsStoring()) {
        int32_t ignored = 0;
        SaveTestParameters(error != nullptr ? error : &ignored);
        ArchiveCodec codec(*archive);
        try {
            StoreSetup(setup_, codec);
        } catch (const tbx::secret::SecretError& fault) {
            // The user's key file cannot seal the passwords (damaged, unreadable): the save
            // fails and says which file, the host packs nothing.
            Ask(fault.what(), kBoxExclamation);
            if (error != nullptr) {
                *error = 1;
            }
        }
        FinishSerialize();
        return S_OK;
    }
    int32_t same = 0;
    std::string text = kNoVersion;
    if (m_pLoomhall != nullptr) {
        m_pLoomhall->CompareSetupPath(&same);
        m_pLoomhall->GetSetupString(kGeneralSection, kVersionKey, kNoVersion, &text);
    }
    const int32_t gate = setup_versions::GateNumber(text);
    setup_.Parameters().setupVersion =
        std::atol(text.c_str()) > setup_versions::kHundredsRewriteAbove ? std::to_string(gate)
                                                                        : text;
    // A new profile's archive holds nothing, and a profile without a set-up archive hands the
    // settings file in its place (a text file, no set-up): the set-up stays as it is.
    const bool empty = archive->Remaining() == 0 ||
                       std::filesystem::path(archive->Path()).extension() == kSettingsExtension;
    LoadTestParameters();
    if ((same != 0 || empty) && setup_.Ports().entries.empty()) {
        // A new object of a new profile (its settings file is the host's new one) or of one
        // without a set-up: the archive gives no ports, every port of the host's list gets its
        // defaults. An object that holds a set-up keeps it.
        setup_.Ports().saved.clear();
        if (SyncPorts() > 0) {
            m_pSheet->EnableSetup(1);
        }
        RebuildPortEntries(false);
        ReloadPortPages();
    }
    if (same == 0 && !empty) {
        if (gate > setup_versions::kNewest) {
            char notice[kNoticeSize] = {};
            std::snprintf(notice, sizeof notice, kLaterVersionNotice, text.c_str(),
                          editionTexts(VoiceEdition()).profileVersion);
            Ask(notice, kBoxExclamation);
        }
        ArchiveCodec codec(*archive, gate);
        TakeForeignKeyMessage(); // what an earlier load left is not this profile's
        ObjectLoadHost loadHost(*this);
        LoadSetup(setup_, loadHost, codec);
        setup_.RenameLegacyLspPorts(); // a profile opened on a connected chassis
        // Passwords sealed under another user's key opened empty: the user hears it now,
        // before the next save stores them empty.
        if (const std::string notice = TakeForeignKeyMessage(); !notice.empty()) {
            Ask(notice, kBoxExclamation);
        }
    }
    FinishSerialize();
    return S_OK;
}

} // namespace wickmere
