// The IBenchkit server: the reference snap-in VantaSnapIn, the module's class table with the
// registration of its ProgIDs and class key, the type library, and the four entry points.
#include "ibenchkit/ok_snapin.h"
#include "ibenchkit/vanta_snapin.h"
#include "ibenchkit/vanta_snapin_typeinfo.h"
#include "tbx/com/server_module.h"

namespace ibenchkit {
namespace {

namespace com = tbx::com;

// Holds no state: every method answers S_OK at once and writes none of its out-parameters.
class VantaSnapIn final : public OkSnapIn<> {};

// The registration script of the one class: both ProgIDs, and CLSID\{...} with its
// in-process server (apartment threading) and type library.
const com::ClassEntry classes[] = {
    {{"VantaSnapIn Class", CLSID_VantaSnapIn, kVantaSnapInProgId,
      kVantaSnapInVersionIndependentProgId, LIBID_IBENCHKITLib, "Apartment"},
     &com::createObjectFor<VantaSnapIn>}};

com::ServerModule module(classes, &typeinfo::kIBenchkitTypeLib);

} // namespace
} // namespace ibenchkit

TBX_COM_SERVER_EXPORTS(ibenchkit::module)
