// Test runs and the DHCP actions on the run thread: the question before old results are
// overwritten, the run state, and Stop Test.
#include "host/document/loomhall_doc.h"

#include "host/document/loomhall_doc_shared.h"
#include "host/results/dao_throughput.h"
#include "host/results/result_database_upgrade.h"
#include "tbx/settings/profile.h"
#include "ui/core/prompt.h"

namespace host {

namespace profile = tbx::settings::profile;
using namespace doc_shared;

namespace {

constexpr const char* kNotImplemented = "Error: Test not implemented!";
constexpr const char* kOverwrite = "Overwrite current results?";
constexpr int32_t kDhcpStatusDisplay = 11;
constexpr int32_t kDhcpRequest = 9;
constexpr int32_t kDhcpRelease = 10;
constexpr int32_t kStopByUser = -1;
constexpr int32_t kStopForLostLink = 1;

} // namespace

std::vector<int32_t> CLoomhallDoc::RelatedTypes(int32_t index) const {
    const std::vector<uint32_t>* related = kit_->Property().RelatedTests;
    if (related == nullptr || index < 0) {
        return {};
    }
    return {related[index].begin(), related[index].end()};
}

bool CLoomhallDoc::ClearTablesOf(int32_t type) {
    for (const int32_t kind : kRecordSetKinds) {
        if (CDaoBaseSet* set = RecordSet(type, kind); set != nullptr && !set->ClearResults()) {
            return false;
        }
    }
    return true;
}

void CLoomhallDoc::RunTest(int32_t commandId) {
    // One run at a time: a second start would wait on the running test's thread for good.
    if (app_.Connecting() || !kit_ || running_) {
        return;
    }
    const int32_t index = commandId - kRunTestFirst;
    const int32_t type = GetTestType(index);
    if (profile::getInt(app_.SettingsPath(), GetTestName(index), "Implemented", 1) == 0) {
        Message(kNotImplemented, tbxui::MB_ICONSTOP);
        return;
    }
    if (!services_.connect()) {
        return;
    }
    OpenRecordSets();
    frame_.SetStatusBarText(" ");
    const std::vector<int32_t> related = RelatedTypes(index);
    bool empty = AreResultsEmpty(type);
    for (const int32_t other : related) {
        empty = empty && AreResultsEmpty(other);
    }
    if (!empty) {
        if (tbxui::prompts().messageBox(kOverwrite, {}, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) !=
            tbxui::IDYES) {
            return;
        }
        frame_.ShowProgressBox("Deleting contents of dB table(s)...");
        std::vector<int32_t> types{type};
        types.insert(types.end(), related.begin(), related.end());
        for (const int32_t t : types) {
            if (!ClearTablesOf(t)) {
                frame_.HideProgressBox();
                return;
            }
        }
        const bool wasOpen = database_.isOpen();
        CloseDatabase();
        if (IsFileLargerThan(databasePath_, kCompactionLimit)) {
            services_.compactDatabase(databasePath_);
        }
        if (wasOpen) {
            OpenDatabase();
        }
        frame_.HideProgressBox();
    }
    frame_.ShowProgressBox("Preparing to run test...");
    int32_t error = 0;
    Check(kit_->SnapIn().PrepareForRun(static_cast<int16_t>(type), &error));
    frame_.HideProgressBox();
    if (error != 0) {
        return;
    }
    std::vector<int32_t> indexes{index};
    for (const int32_t t : related) {
        if (const int32_t i = GetTestIndex(t); i >= 0) {
            indexes.push_back(i);
        }
    }
    viewsBusy_ = true;
    for (const int32_t i : indexes) {
        if (IResultsView* view = View(i)) {
            view->Refresh();
        } else {
            CreateResultsView(i, true);
        }
    }
    viewsBusy_ = false;
    if (services_.shortcutBar != nullptr) {
        services_.shortcutBar->ResultsCreated();
    }
    if (type == kThroughputTest) {
        perFrameSize_ = true;
    }
    ShowView(index);
    {
        const std::lock_guard lock(stopLock_);
        stopRequested_ = false;
    }
    modified_ = true;
    SetRunState(true);
    StartRunThread(type);
}

void CLoomhallDoc::StartRunThread(int32_t type) {
    JoinRunThread();
    CBenchkit* kit = kit_.get();
    runThread_ = services_.startThread([this, kit, type] {
        try {
            if (type == kDhcpRequest || type == kDhcpRelease) {
                int32_t state = 0;
                Check(kit->SnapIn().DHCPAction(type, &state));
                if (state == 0) {
                    dhcpLease_ = type == kDhcpRequest;
                }
            } else {
                Check(kit->SnapIn().Run(static_cast<int16_t>(type)));
            }
        } catch (const tbx::com::ComError&) {
            // A failed call ends the run thread.
        }
    });
}

void CLoomhallDoc::RunDhcpAction(int32_t action) {
    stopRequested_ = false;
    SetRunState(true);
    int32_t error = 0;
    Check(kit_->SnapIn().PrepareForRun(static_cast<int16_t>(action), &error));
    if (error != 0) {
        SetRunState(false);
        return;
    }
    StartRunThread(action);
}

void CLoomhallDoc::DhcpRequest() { RunDhcpAction(kDhcpRequest); }
void CLoomhallDoc::DhcpRelease() { RunDhcpAction(kDhcpRelease); }

// The snap-in's answer other than S_OK that still succeeds leaves the command as it was.
bool CLoomhallDoc::CanDhcpRequest() {
    if (!kit_ || !services_.connected() || dhcpLease_ || running_) {
        dhcpRequestEnabled_ = false;
        return false;
    }
    int32_t state = 0;
    const tbx::com::HRESULT answer = kit_->SnapIn().GetDHCPFlowState(&state);
    if (answer == tbx::com::S_OK) {
        dhcpRequestEnabled_ = state != 0;
    } else if (tbx::com::failed(answer)) {
        dhcpRequestEnabled_ = false;
    }
    return dhcpRequestEnabled_;
}

bool CLoomhallDoc::CanDhcpRelease() const {
    return dhcpLease_ && services_.connected() && !running_;
}

void CLoomhallDoc::OnDhcpStatus() {
    dhcpStatus_ = !dhcpStatus_;
    int32_t flag = dhcpStatus_ ? 1 : 0;
    Check(kit_->SnapIn().DHCPAction(kDhcpStatusDisplay, &flag));
}

void CLoomhallDoc::JoinRunThread() {
    if (runThread_.joinable()) {
        runThread_.join();
    }
}

void CLoomhallDoc::SetRunState(bool running) {
    running_ = running;
    if (frame_.MarqueeShown()) {
        frame_.SendMarqueeText({});
    }
    if (!running) {
        // The run has ended (message 0x407): the frame's progress box goes, and what the link
        // check kept back for the run's end comes (on the user-interface thread).
        frame_.HideProgressBox();
        if (services_.dispatcher != nullptr) {
            services_.dispatcher->post([this] { app_.RunEnded(); });
        } else {
            app_.RunEnded();
        }
    }
}

void CLoomhallDoc::OnStopTest() {
    frame_.RestoreWindow();
    const std::lock_guard lock(stopLock_);
    stopRequested_ = true;
    if (tbxui::prompts().messageBox(kStopQuestion, {}, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) ==
        tbxui::IDYES) {
        StopTest(0);
    } else {
        stopRequested_ = false;
    }
}

void CLoomhallDoc::StopTest(int32_t mode) {
    const std::lock_guard lock(stateLock_);
    frame_.ShowProgressBox("Stopping test...");
    frame_.SetStatusBarText("Stopping test...");
    Check(kit_->SnapIn().Stop(static_cast<int16_t>(mode == 1 ? kStopForLostLink : kStopByUser)));
    frame_.HideProgressBox();
}

} // namespace host
