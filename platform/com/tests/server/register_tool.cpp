// Registers or unregisters a server library in a process of its own:
//   tbxcom_register_tool register|unregister <library path>
#include <cstdio>
#include <cstring>

#include "tbx/com/library.h"
#include "tbx/com/server_module.h"

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "register") != 0 && std::strcmp(argv[1], "unregister") != 0)) {
        std::fprintf(stderr, "usage: %s register|unregister <library>\n", argv[0]);
        // Status 2 marks a wrong command line; 1 marks a library that could not be loaded or an
        // entry point that failed.
        return 2;
    }
    tbx::com::Library lib = tbx::com::loadLibrary(argv[2]);
    if (!lib) {
        std::fprintf(stderr, "cannot load %s: error %d\n", argv[2], lib.error);
        return 1;
    }
    const char* entry =
        std::strcmp(argv[1], "register") == 0 ? "DllRegisterServer" : "DllUnregisterServer";
    auto fn = reinterpret_cast<tbx::com::DllRegisterServerFn>(tbx::com::symbol(lib, entry));
    // A library without the entry point counts as a failure: the null pointer becomes E_FAIL and
    // the exit status 1.
    const tbx::com::HRESULT hr = fn != nullptr ? fn() : tbx::com::E_FAIL;
    // Freed only after the call, because `fn` points into the library's code.
    tbx::com::freeLibrary(lib);
    return tbx::com::succeeded(hr) ? 0 : 1;
}
