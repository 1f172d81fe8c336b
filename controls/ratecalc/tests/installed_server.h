// The calculator server copied into a test folder, with a settings store of the test's own,
// loaded and registered there so that the component model finds it by its ProgID.
#pragma once

#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace ratecalc::test {

// Answers the loaded library (null handle when a step failed, with a test failure added).
inline tbx::com::Library installServer(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const fs::path server = dir / "libratecalc.so";
    fs::copy_file(RATECALC_SERVER, server, fs::copy_options::overwrite_existing);
    fs::permissions(server, fs::perms(0755));
    tbx::com::Library lib = tbx::com::loadLibrary(fs::canonical(server).string());
    EXPECT_TRUE(lib) << lib.error;
    auto reg =
        reinterpret_cast<tbx::com::DllRegisterServerFn>(tbx::com::symbol(lib, "DllRegisterServer"));
    EXPECT_NE(reg, nullptr);
    if (reg == nullptr || reg() != tbx::com::S_OK) {
        ADD_FAILURE() << "registration failed";
        tbx::com::freeLibrary(lib);
    }
    return lib;
}

} // namespace ratecalc::test
