// The snap-in library: its class table with the registration of CWickmereIn (ProgIDs, class
// key, in-process server with apartment threading, type library), the type library that
// describes IVantaSnapIn and the class, the application object's start and end with the
// library, and the four entry points, the only exported symbols.
#include "ibenchkit/vanta_snapin_typeinfo.h"
#include "object/wickmere_app.h"
#include "object/wickmere_in.h"
#include "tbx/com/server_module.h"

namespace wickmere {
namespace {

namespace com = tbx::com;

constexpr const char* kProgId = "BrannockSystems.Wickmere.1";
constexpr const char* kVersionIndependentProgId = "BrannockSystems.Wickmere";

constexpr com::Guid kClassInterfaces[] = {ibenchkit::IVantaSnapIn::iid};
constexpr com::CoclassDescription kCoclasses[] = {
    {"WickmereIn", CLSID_WickmereIn, "WickmereIn Class", kClassInterfaces}};
constexpr com::TypeLibDescription kTypeLib{"WICKMERELib",
                                           LIBID_WICKMERELib,
                                           1,
                                           0,
                                           0,
                                           "Wickmere 1.0 Type Library",
                                           ibenchkit::typeinfo::kInterfaces,
                                           kCoclasses};

const com::ClassEntry classes[] = {{{"WickmereIn Class", CLSID_WickmereIn, kProgId,
                                     kVersionIndependentProgId, LIBID_WICKMERELib, "Apartment"},
                                    &com::createObjectFor<CWickmereIn>}};

com::ServerModule module(classes, &kTypeLib);

// The application object starts when the library is loaded and ends when it is unloaded.
struct LibraryLifetime {
    LibraryLifetime() { theApp().InitInstance(tbx::automation::installedAgent()); }
    ~LibraryLifetime() { theApp().ExitInstance(); }
    LibraryLifetime(const LibraryLifetime&) = delete;
    LibraryLifetime& operator=(const LibraryLifetime&) = delete;
};
const LibraryLifetime lifetime;

} // namespace
} // namespace wickmere

TBX_COM_SERVER_EXPORTS(wickmere::module)
