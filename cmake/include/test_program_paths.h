// Paths beside the running test program, for the macros of a test program's "test_paths.h".
#pragma once

#include <climits>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tbx_test_paths {

// The folder of the running program, read once from /proc/self/exe.
inline const std::string& ProgramFolder() {
    static const std::string folder = [] {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length <= 0)
            throw std::runtime_error("cannot read the test program's own path");
        const std::string path(buffer, static_cast<size_t>(length));
        return path.substr(0, path.rfind('/'));
    }();
    return folder;
}

} // namespace tbx_test_paths

// The path RELATIVE (to the running program's folder) as an absolute C string that lives as
// long as the program.
#define TBX_PATH_BESIDE_TEST_PROGRAM(RELATIVE)                                                     \
    ([]() -> const char* {                                                                         \
        static const std::string tbxTestPathBesideProgram =                                        \
            ::tbx_test_paths::ProgramFolder() + "/" + (RELATIVE);                                  \
        return tbxTestPathBesideProgram.c_str();                                                   \
    }())
