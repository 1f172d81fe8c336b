// Linked into every test program and the UI gallery: before anything else runs, points
// fontconfig, and so Qt, at the build's font configuration, which holds the project's own faces
// alone (cmake/TbxFonts.cmake), so text is laid out with the same faces on every machine. It
// replaces any configuration the environment names; the programs a test starts inherit it.
// It makes no allocation: it runs among the other objects made at start-up, in no set order, and
// a test program may count or forbid allocations from the first of them on.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool UseProjectFonts() {
    // The running program's folder, then the configuration's path relative to it.
    char config[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", config, sizeof config - 1);
    if (length <= 0) {
        return false;
    }
    config[length] = '\0';
    char* folderEnd = std::strrchr(config, '/');
    if (folderEnd == nullptr) {
        return false;
    }
    const size_t used = static_cast<size_t>(folderEnd - config) + 1;
    const int written =
        std::snprintf(folderEnd + 1, sizeof config - used, "%s", TBX_FONTS_FROM_PROGRAM);
    if (written < 0 || static_cast<size_t>(written) >= sizeof config - used) {
        return false;
    }
    if (access(config, R_OK) != 0) {
        std::fprintf(stderr, "%s is missing: text is laid out with the machine's own fonts\n",
                     config);
        return false;
    }
    return setenv("FONTCONFIG_FILE", config, 1) == 0;
}

[[maybe_unused]] const bool kProjectFonts = UseProjectFonts();

} // namespace
