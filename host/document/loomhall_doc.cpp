// The document made: its services' defaults, the default units, and where its sessions and the
// program's files lie.
#include "host/document/loomhall_doc.h"

#include "host/document/loomhall_doc_shared.h"
#include "host/results/result_database_upgrade.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSessionDir = "session";
constexpr int32_t kDefaultBpsAdjust = 304;

} // namespace

fs::path SessionRoot(const fs::path& filesDir) { return filesDir / kSessionDir; }

CLoomhallDoc::CLoomhallDoc(CLoomhallApp& app, IHostFrame& frame, DocumentServices services)
    : app_(app), frame_(frame), services_(std::move(services)) {
    sessionRoot_ =
        services_.sessionRoot.empty() ? SessionRoot(app_.FilesDir()) : services_.sessionRoot;
    if (!services_.compactDatabase) {
        services_.compactDatabase = [](const std::string& path) {
            return CompactResultDatabase(path);
        };
    }
    if (!services_.viewFactory) {
        services_.viewFactory = [](int32_t) { return std::make_unique<RecordingResultsView>(); };
    }
    if (!services_.connect) {
        services_.connect = [&app] {
            if (!app.Connected()) {
                app.ConnectChassis();
            }
            return app.Connected();
        };
    }
    if (!services_.connected) {
        services_.connected = [&app] { return app.Connected(); };
    }
    if (!services_.startThread) {
        services_.startThread = [](std::function<void()> work) {
            return std::thread(std::move(work));
        };
    }
    bandwidthUnits_.fill(doc_shared::kDefaultBandwidthUnit);
    bpsAdjust_.fill(kDefaultBpsAdjust);
}

CLoomhallDoc::~CLoomhallDoc() {
    JoinRunThread();
    DeleteContents();
}

fs::path CLoomhallDoc::ProgramDir() const { return app_.Installation().programDir; }

HtmlSiteLinks CLoomhallDoc::HtmlLinks() const { return LoadHtmlSiteLinks(app_.SettingsPath()); }

fs::path CLoomhallDoc::HtmlSupportFiles() const { return ProgramDir() / "HTML_Files"; }

std::string CLoomhallDoc::ContainerProgramPath() const {
    return (ProgramDir() / kContainerProgram).string();
}

} // namespace host
