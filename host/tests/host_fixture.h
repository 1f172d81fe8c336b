// A host installation of a test's own in a temporary directory: the program directory with its
// settings file, the library directory the snap-in is loaded from, and a settings store.
#pragma once

#include "host/loomhall_app.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace host_test {

class HostInstallationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a module into the library directory under `name`.
    void InstallModule(const std::string& source, const std::string& name = "wySnap.so");
    void InstallFixtureSnapIn(const std::string& name = "wySnap.so");
    host::HostInstallation Installation(const std::string& baseName = "rillwy") const;
    std::string SettingsFile(const std::string& baseName = "rillwy") const;

    std::filesystem::path dir_;
    tbxui::ScriptedPrompt prompt_;
    tbxui::MemoryDialogRunner runner_;
};

} // namespace host_test
