#include "tbx/com/library.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbx::com {

namespace {

// A name without a directory part is taken in the current directory, never searched for.
std::string explicitPath(std::string_view path) {
    std::string p(path);
    return p.find('/') == std::string::npos ? "./" + p : p;
}

std::string canonical(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string programPath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

int checkLibraryFile(const std::string& path) {
    // Non-blocking, so that a FIFO named as a library cannot hold the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno;
    }
    struct stat st {};
    const int rc = fstat(fd, &st);
    close(fd);
    if (rc != 0) {
        return errno;
    }
    const bool ownerOk = st.st_uid == getuid() || st.st_uid == 0;
    const bool modeOk = (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return S_ISREG(st.st_mode) && ownerOk && modeOk ? 0 : EACCES;
}

Library loadLibrary(std::string_view path) {
    const std::string file = explicitPath(path);
    Library library;
    library.error = checkLibraryFile(file);
    if (library.error != 0) {
        return library;
    }
    library.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    library.error = library.handle != nullptr ? 0 : LOAD_LIBRARY_FAILED;
    return library;
}

void* symbol(const Library& library, const char* name) {
    return library.handle != nullptr ? dlsym(library.handle, name) : nullptr;
}

void freeLibrary(Library& library) {
    if (library.handle != nullptr) {
        dlclose(library.handle);
        library.handle = nullptr;
    }
}

std::string modulePath(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    // The program itself has an empty name in its link map.
    if (address != nullptr &&
        dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
        map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
        std::string path = canonical(map->l_name);
        if (!path.empty()) {
            return path;
        }
    }
    return programPath();
}

} // namespace tbx::com
