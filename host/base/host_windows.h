// What the host object and the application ask of the windows and the document they serve: the
// main frame (reached from the run thread through its user messages) and the open test
// profile's document.
#pragma once

#include "ibenchkit/snapin_records.h"

#include <cstdint>
#include <string>

namespace host {

// The main frame as the host object and the connect routine reach it. The message functions are
// safe on any thread: the frame carries them to its own thread, as its user messages 0x404
// (message box), 0x405 (marquee text) and 0x409 (result block) (sent: the caller waits for the
// answer; posted: it does not).
class IHostFrame {
public:
    virtual ~IHostFrame() = default;
    virtual ibenchkit::WindowRef Window() const = 0;
    // 0x404, sent: the frame ends any open menu, shows the box and answers its button.
    virtual int32_t SendMessageBox(const std::string& text, int32_t type) = 0;
    // 0x405, sent: the marquee's text.
    virtual void SendMarqueeText(const std::string& text) = 0;
    // 0x409, posted: a result block for the document to commit.
    virtual void PostResults(ibenchkit::CResultsData* block) = 0;
    // Whether the status shows as a marquee (the user's choice).
    virtual bool MarqueeShown() const = 0;
    // The status bar's message text; sent to the frame's thread.
    virtual void SetStatusBarText(const std::string& text) = 0;
    // The modeless "Please wait..." box over the frame, with a text; sent to the frame's thread.
    virtual void ShowProgressBox(const std::string& text) = 0;
    virtual void HideProgressBox() = 0;
    // The status bar's picture of the chassis links, after they changed.
    virtual void UpdateLinkIndicator() = 0;
    // Runs a command of the frame and waits until it is done (File Save before a disconnect).
    virtual void SendCommand(uint32_t command) = 0;
    // Brings the frame back from the task bar when minimised, else shows it (before a question).
    virtual void RestoreWindow() = 0;
    // The main window's caption.
    virtual void ShowTitle(const std::string& title) = 0;
};

// The document that owns a snap-in object: what the host callback interface acts on.
class IBenchkitDocument {
public:
    virtual ~IBenchkitDocument() = default;
    // The settings path of a profile made by New and not yet saved under a name.
    virtual std::string NewProfileSetupPath() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
    virtual bool IsModified() const = 0;
    // A disconnect gives up the DHCP leases the document's flows held.
    virtual void ClearDhcpLeaseFlag() = 0;
    // The stop lock serialises the user's stop question with the snap-in's questions and the
    // end of a run. TryTakeStopLock answers false while someone else holds it.
    virtual bool TryTakeStopLock() = 0;
    virtual void ReleaseStopLock() = 0;
    // The user confirmed Stop for the running test.
    virtual bool StopRequested() const = 0;
    virtual bool IsRunActive() const = 0;
    virtual void SetRunState(bool running) = 0;
    virtual void HoldViewUpdates(bool hold) = 0;
    virtual void UpdateVariantInfo(int16_t test) = 0;
    virtual void EnableVariantControls() = 0;
    // Adds the block at the head of the result queue; the document owns it from here.
    virtual void QueueResultBlock(ibenchkit::CResultsData* block) = 0;
};

// The open test profile's document as the application's file commands reach it: New, Open
// and the question before the profile is replaced.
class IProfileDocument : public IBenchkitDocument {
public:
    // Before the profile is replaced: a running test is stopped first, if the user agrees, then
    // the changes are saved if the user wants; false cancels.
    virtual bool SaveModified() = 0;
    virtual bool OnNewDocument() = 0;
    virtual bool OnOpenDocument(const std::string& path) = 0;
    // The profile's path; empty until it was opened or saved under a name.
    virtual const std::string& PathName() const = 0;
};

// The log window of status texts.
class IStatusLog {
public:
    virtual ~IStatusLog() = default;
    virtual void Append(const std::string& text) = 0; // at the end, the caret moved there
};

} // namespace host
