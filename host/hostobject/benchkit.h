// CBenchkit: one snap-in object as the host holds it. It creates the object, owns the binding
// record the snap-in fills, and serves the host callback interface ILoomhall through which the
// snap-in reaches the open profile's settings, the status bar and log, message and progress
// boxes, the run state and the result queue.
#pragma once

#include "host/base/host_windows.h"
#include "host/hostobject/setup_reader.h"
#include "ibenchkit/vanta_snapin.h"
#include "tbx/com/unknown.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace host {

using ibenchkit::ILoomhall;
using ibenchkit::IVantaSnapIn;
using ibenchkit::SNAPINPROPERTY;
using tbx::com::Guid;
using tbx::com::HRESULT;

// Result file kinds of GetResultPath.
enum class ResultFileKind : int32_t {
    Results = 0,
    Verbatim = 1,
    Analysis = 2,
    Rogue = 4,
};

// Steps of the waits on the document's stop lock.
inline constexpr int32_t kStopLockWaitMs = 100;

class CBenchkit {
public:
    // Creates the snap-in named by `progID` ("{...}" a class identity, else a ProgID) unless
    // the text is empty.
    CBenchkit(const std::string& progID, std::string settingsPath, int32_t prototypeFlag);
    ~CBenchkit();
    CBenchkit(const CBenchkit&) = delete;
    CBenchkit& operator=(const CBenchkit&) = delete;

    // Releases a held snap-in, then creates the object of `clsid`.
    HRESULT CreateSnapIn(const Guid& clsid, uint32_t context = 7);
    // Binds the record (callback interface, main window, port list) and hands it to the snap-in.
    void Initialize();

    void SetSetupPath(std::string path) { settingsPath_ = std::move(path); }
    const std::string& SetupPath() const { return settingsPath_; }
    void SetStatusText(const std::string& text);
    std::string GetResultPath(int16_t test, int32_t kind, bool create);

    // The snap-in; calling through an empty one raises a COM error (E_POINTER).
    IVantaSnapIn& SnapIn() const { return tbx::com::deref(snapIn_); }
    bool HasSnapIn() const { return static_cast<bool>(snapIn_); }
    SNAPINPROPERTY& Property() { return property_; }
    ILoomhall* Loomhall();
    const std::string& ProgID() const { return progID_; }
    int32_t PrototypeFlag() const { return prototypeFlag_; }
    bool InMessageBox() const { return inBox_.load(); }
    // References held on the callback interface (the host's own included).
    uint32_t ReferenceCount() const;
    // Writes of the snap-in into the settings file that did not take place (a full disk), so
    // far; a save compares the count before and after its storing step.
    uint32_t FailedSetupWrites() const { return failedSetupWrites_.load(); }

    // Where the host puts the binding record's window and port list, and what the callback
    // interface acts on.
    void SetMainFrame(IHostFrame* frame) { frame_ = frame; }
    void SetPorts(ibenchkit::VantaPortArray* ports) { ports_ = ports; }
    void SetDocument(IBenchkitDocument* document) { document_ = document; }
    IBenchkitDocument* Document() const { return document_; }
    void SetLog(IStatusLog* log) { log_ = log; }
    // The number of chassis links the host holds (GetControllerID).
    void SetLinkCount(std::function<int32_t()> count) { linkCount_ = std::move(count); }
    // The wait between looks at a held stop lock (a real sleep unless a test puts in its own).
    void SetWaitStep(std::function<void(int32_t ms)> wait) { waitStep_ = std::move(wait); }

    std::string helpFile;
    std::string helpCommand;

private:
    class XLoomhall;
    friend class XLoomhall;

    void WaitForStopLock();
    int32_t ShowMessageBox(const std::string& text, int32_t type);
    void TestComplete(int32_t status);

    SNAPINPROPERTY property_;
    std::string progID_;
    std::string settingsPath_;
    // The settings file as the read slots last read it: one read per open of a profile, read
    // again only when the file on disk is another (see setup_reader.h).
    SetupReader setupReader_;
    int32_t prototypeFlag_;
    IStatusLog* log_ = nullptr;
    IBenchkitDocument* document_ = nullptr;
    std::atomic<bool> inBox_{false};
    std::atomic<uint32_t> failedSetupWrites_{0};
    tbx::com::Ref<IVantaSnapIn> snapIn_;
    XLoomhall* loomhall_;
    IHostFrame* frame_ = nullptr;
    ibenchkit::VantaPortArray* ports_ = nullptr;
    std::function<void(int32_t)> waitStep_;
    std::function<int32_t()> linkCount_;
};

// The status text of a finished run: 0 completed, 2 stopped, 3 aborted, 4 with warnings; any
// other value the empty text.
std::string TestCompleteText(int32_t status);

// A result directory level from a test variable's name and current value: a value that is a
// whole number written with a zero fraction loses its fraction ("50.0" gives "50"; "0.0" stays),
// and separators and ".." become "_", so the level stays one directory below Results.
std::string ResultPathLevel(const std::string& name, const std::string& value);

} // namespace host
