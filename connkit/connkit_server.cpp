// The in-process server of the connection components: the creatable classes under the ProgIDs
// "connkit2.<Class>" and the server's entry points.
#include "connkit/layer3.h"
#include "connkit/object_stream_file.h"
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit/type_library.h"
#include "connkit/utility.h"

#include "tbx/com/server_module.h"

#ifdef CONNKIT_WITH_QT
#include "connkit/qt/qt_windows.h"

#include <QApplication>
#endif

namespace connkit {
namespace {

constexpr com::Guid kLibId = com::Guid::literal("{3C1E7A52-96D4-4F0B-8E21-5AB7C90D14E6}");

const com::ClassEntry kClasses[] = {
    {{"Tarnbox", CLSID_Tarnbox, "connkit2.Tarnbox.1", "connkit2.Tarnbox", kLibId},
     &com::createObjectFor<Tarnbox>},
    {{"TarnboxList", CLSID_TarnboxList, "connkit2.TarnboxList.1", "connkit2.TarnboxList", kLibId},
     &com::createObjectFor<TarnboxList>},
    {{"Port", CLSID_Port, "connkit2.Port.1", "connkit2.Port", kLibId}, &com::createObjectFor<Port>},
    {{"PortList", CLSID_PortList, "connkit2.PortList.1", "connkit2.PortList", kLibId},
     &com::createObjectFor<PortList>},
    {{"ObjectStreamFile", CLSID_ObjectStreamFile, "connkit2.ObjectStreamFile.1",
      "connkit2.ObjectStreamFile", kLibId},
     &com::createObjectFor<ObjectStreamFile>},
    {{"Serializable", CLSID_Serializable, "connkit2.Serializable.1", "connkit2.Serializable",
      kLibId},
     &com::createObjectFor<Serializable>},
    {{"Layer3", CLSID_Layer3, "connkit2.Layer3.1", "connkit2.Layer3", kLibId},
     &com::createObjectFor<Layer3>},
    // The application object: clients reach its members without creating one first.
    {{"Utility", CLSID_Utility, "connkit2.Utility.1", "connkit2.Utility", kLibId},
     &com::createObjectFor<Utility>},
};

com::ServerModule module(kClasses, &connkitTypeLibrary());

#ifdef CONNKIT_WITH_QT
// Loaded into a Qt program, the component's forms show as its windows.
const bool kQtWindows = [] {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        qt::useQtWindows();
        return true;
    }
    return false;
}();
#endif

} // namespace
} // namespace connkit

TBX_COM_SERVER_EXPORTS(connkit::module)
