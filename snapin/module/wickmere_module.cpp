// The snap-in library: its class table with the registration of CWickmereIn (ProgIDs, class
// key, in-process server with apartment threading, type library), the type library that
// describes IVantaSnapIn and the class, and the four entry points, the only exported symbols.
#include "core/wickmere_in.h"
#include "ibenchkit/vanta_snapin_typeinfo.h"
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

} // namespace
} // namespace wickmere

TBX_COM_SERVER_EXPORTS(wickmere::module)
