// A host installation of a test's own in a temporary directory: the program directory with its
// settings file, the library directory the snap-in is loaded from, and a settings store.
#pragma once

#include "host/app/loomhall_app.h"
#include "host/base/host_windows.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

namespace host_test {

// The main frame and the document as the host object sees them, recording what they are asked.
class FakeFrame final : public host::IHostFrame {
public:
    ibenchkit::WindowRef Window() const override { return ibenchkit::WindowRef(1); }
    // Records the box and returns the preset answer whatever the type, so a test learns from
    // `boxes` whether a box was really shown.
    int32_t SendMessageBox(const std::string& text, int32_t type) override {
        boxes.emplace_back(text, type);
        return answer;
    }
    void SendMarqueeText(const std::string& text) override { marquee.push_back(text); }
    // Keeps the bare pointer without owning the block; the test that queued it has to keep it
    // alive while it compares.
    void PostResults(ibenchkit::CResultsData* block) override { posted.push_back(block); }
    bool MarqueeShown() const override { return marqueeShown; }
    void SetStatusBarText(const std::string& text) override { status.push_back(text); }
    void ShowProgressBox(const std::string& text) override { progress.push_back(text); }
    // Goes into the same list as the shown texts, so that a test can check the order of showing
    // and hiding.
    void HideProgressBox() override { progress.push_back("<hidden>"); }
    void UpdateLinkIndicator() override {}
    void SendCommand(uint32_t command) override { commands.push_back(command); }
    void RestoreWindow() override { ++restored; }
    void ShowTitle(const std::string& text) override { title = text; }

    // Differs from 3, the answer the host gives by itself after a confirmed stop, so the two cases
    // can be told apart.
    int32_t answer = 4; // Retry
    bool marqueeShown = false;
    std::vector<std::pair<std::string, int32_t>> boxes;
    std::vector<std::string> marquee, status, progress;
    std::vector<ibenchkit::CResultsData*> posted;
    std::vector<uint32_t> commands;
    int32_t restored = 0;
    std::string title;
};

// Stands in for the document with plain fields that a test sets beforehand and reads afterwards.
class FakeDocument final : public host::IBenchkitDocument {
public:
    std::string NewProfileSetupPath() const override { return newPath; }
    void SetModifiedFlag(bool m) override { modified = m; }
    bool IsModified() const override { return modified; }
    void ClearDhcpLeaseFlag() override { dhcpLeased = false; }
    // Reports failure at once instead of blocking. With the lock held the call returns false and
    // changes nothing; once the flag is cleared, the next call takes the lock. Being a plain flag,
    // it can be cleared by a test's wait step on the same thread.
    bool TryTakeStopLock() override {
        if (stopLockHeld) {
            return false;
        }
        stopLockHeld = true;
        return true;
    }
    void ReleaseStopLock() override { stopLockHeld = false; }
    bool StopRequested() const override { return stopRequested; }
    bool IsRunActive() const override { return running; }
    void SetRunState(bool r) override { running = r; }
    void HoldViewUpdates(bool) override {}
    void UpdateVariantInfo(int16_t) override {}
    void EnableVariantControls() override {}
    // The newest block goes to the head, so after queuing A and then B the front is B. The blocks
    // are not owned.
    void QueueResultBlock(ibenchkit::CResultsData* block) override { queue.push_front(block); }

    std::string newPath;
    bool modified = false;
    bool dhcpLeased = false;
    bool stopLockHeld = false;
    bool stopRequested = false;
    // Starts as true, so a test sees the host during a run unless it clears the flag.
    bool running = true;
    std::deque<ibenchkit::CResultsData*> queue;
};

class StringLog final : public host::IStatusLog {
public:
    // Adds no separator, so line ends in text_ are those the host wrote itself.
    void Append(const std::string& text) override { text_ += text; }
    std::string text_;
};

// A derived fixture calls this SetUp first and this TearDown last, since its own objects use the
// directory and the libraries in between.
class HostInstallationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a module into the library directory under `name`.
    void InstallModule(const std::string& source, const std::string& name = "wySnap.so");
    void InstallFixtureSnapIn(const std::string& name = "wySnap.so");
    // Shares its default base name with SettingsFile, so that calls without arguments speak of the
    // same installation.
    host::HostInstallation Installation(const std::string& baseName = "rillwy") const;
    std::string SettingsFile(const std::string& baseName = "rillwy") const;

    std::filesystem::path dir_;
    // Installed by address for the length of a test, which is why TearDown uninstalls it before
    // the fixture goes.
    tbxui::ScriptedPrompt prompt_;
    tbxui::MemoryDialogRunner runner_;
};

} // namespace host_test
