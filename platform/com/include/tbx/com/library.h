// Shared libraries loaded by explicit path.
//
// A library is loaded only from the file named (never searched for: a name without a
// directory is taken in the current directory) and only when that file is a regular file
// owned by the user or by root and not writable by group or others.
#pragma once

#include <string>
#include <string_view>

namespace tbx::com {

// Error number when a library cannot be loaded for any reason other than a failed open (the
// number of "module not found").
inline constexpr int LOAD_LIBRARY_FAILED = 126;

struct Library {
    void* handle = nullptr;
    int error = 0; // set when handle is null

    explicit operator bool() const { return handle != nullptr; }
};

// Opens the library. On failure `error` is errno of the failed open of the file, EACCES when
// the file's owner or mode is refused, else LOAD_LIBRARY_FAILED.
Library loadLibrary(std::string_view path);
// An exported symbol of a loaded library, or null.
void* symbol(const Library& library, const char* name);
void freeLibrary(Library& library);

// 0 when the file may be loaded, else the error number loadLibrary would give.
int checkLibraryFile(const std::string& path);

// Full path of the module (shared library or program) that holds `address`; for null, or
// when the address lies in no module, the program's own path.
std::string modulePath(const void* address);

} // namespace tbx::com
