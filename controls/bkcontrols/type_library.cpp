/*
 * Describes the control library's interfaces and classes as constant tables and hands them out as
 * one type library. Parameter lists feed the member tables, these feed the interface table, and
 * the interface and class tables meet in the library description. Identifiers are taken from
 * kControlClasses by index, so the rows here depend on the order of that array. Callers get a
 * reference to static data, and only the program id is put together at run time.
 */
#include "bkcontrols/type_library.h"

#include <string>

namespace bkcontrols {

namespace {

namespace com = tbx::com;
using com::MemberKind;
using com::MethodDescription;
using com::ParamDescription;
using com::ParamFlags;

// The number given to TBX_PROPERTY is added to this base, so VSplitterPos with 5 gets 0x68030005.
// The get and the put of a property share one id and differ only in their MemberKind.
constexpr int32_t kFirstProperty = 0x68030000;

// A property with its get and put, at the given member id.
#define TBX_PROPERTY(name, id)                                                                     \
    MethodDescription{name, kFirstProperty + (id), MemberKind::PropertyGet, {}, {}},               \
        MethodDescription {                                                                        \
        name, kFirstProperty + (id), MemberKind::PropertyPut, {}, {}                               \
    }

// Passed by pointer and marked both in and out, so a handler can change the character and the
// control gets the change back.
constexpr ParamDescription kKeyAscii[] = {{"KeyAscii", "short*", ParamFlags::In | ParamFlags::Out}};
constexpr ParamDescription kKeyShift[] = {{"KeyCode", "short*", ParamFlags::In | ParamFlags::Out},
                                          {"Shift", "short*", ParamFlags::In | ParamFlags::Out}};
// Passed by value, unlike the key parameters: a handler learns the position but cannot alter it.
constexpr ParamDescription kPos[] = {{"Pos", "short"}};

// Numbering restarts at 0 for each interface, so an id is unique only within its own: 0x68030001
// is Text here but MinNumber on the number box.
constexpr MethodDescription kIPEditorBox[] = {TBX_PROPERTY("Enabled", 0), TBX_PROPERTY("Text", 1),
                                              TBX_PROPERTY("Alignment", 2)};
// KeyUp has id 4 and KeyPress 5 here, the reverse of kEditorEvents, so the IP box cannot share
// that table. Event sinks are called by these ids, so swapping them would deliver one event as the
// other.
constexpr MethodDescription kIPEditorBoxEvents[] = {
    {"EnterPressed", 1, MemberKind::Method, {}, kKeyAscii},
    {"Change", 2, MemberKind::Method, {}, {}},
    {"KeyDown", 3, MemberKind::Method, {}, kKeyShift},
    {"KeyUp", 4, MemberKind::Method, {}, kKeyShift},
    {"KeyPress", 5, MemberKind::Method, {}, kKeyAscii}};

// Each TBX_PROPERTY line expands to two entries, a get and a put, so these six properties make
// twelve members.
constexpr MethodDescription kNumberEditorBox[] = {
    TBX_PROPERTY("Enabled", 0), TBX_PROPERTY("MinNumber", 1), TBX_PROPERTY("MaxNumber", 2),
    TBX_PROPERTY("Value", 3),   TBX_PROPERTY("Text", 4),      TBX_PROPERTY("Alignment", 5)};
// The number and MAC boxes raise KeyPress before KeyUp.
constexpr MethodDescription kEditorEvents[] = {
    {"EnterPressed", 1, MemberKind::Method, {}, kKeyAscii},
    {"Change", 2, MemberKind::Method, {}, {}},
    {"KeyDown", 3, MemberKind::Method, {}, kKeyShift},
    {"KeyPress", 4, MemberKind::Method, {}, kKeyAscii},
    {"KeyUp", 5, MemberKind::Method, {}, kKeyShift}};

constexpr MethodDescription kMACEditorBox[] = {TBX_PROPERTY("Enabled", 0), TBX_PROPERTY("Text", 1)};

// The ids are written out rather than counted, so moving a row changes nothing for clients, while
// changing a number breaks those already bound to it.
constexpr MethodDescription kBKSplitter[] = {
    TBX_PROPERTY("SplitDirection", 0),  TBX_PROPERTY("BackColor", 1),
    TBX_PROPERTY("HSplitterHeight", 2), TBX_PROPERTY("VSplitterWidth", 3),
    TBX_PROPERTY("HSplitterPos", 4),    TBX_PROPERTY("VSplitterPos", 5)};
constexpr MethodDescription kBKSplitterEvents[] = {{"Splitting", 1, MemberKind::Method, {}, kPos}};

constexpr MethodDescription kAnySecTimer[] = {TBX_PROPERTY("Enabled", 0),
                                              TBX_PROPERTY("IntervalInSec", 1)};
constexpr MethodDescription kAnySecTimerEvents[] = {{"Timer", 1, MemberKind::Method, {}, {}}};
#undef TBX_PROPERTY

constexpr com::InterfaceKind kDispatch = com::InterfaceKind::Dispatch;
// Every control has two rows, one underscore for its properties and two for its events. The index
// must belong to the control in the name: a wrong one still compiles but publishes the table under
// another control's identifier.
constexpr com::InterfaceDescription kInterfaces[] = {
    {"_IPEditorBox", kControlClasses[0].defaultInterface, {}, kDispatch, kIPEditorBox},
    {"__IPEditorBox", kControlClasses[0].eventInterface, {}, kDispatch, kIPEditorBoxEvents},
    {"_NumberEditorBox", kControlClasses[1].defaultInterface, {}, kDispatch, kNumberEditorBox},
    {"__NumberEditorBox", kControlClasses[1].eventInterface, {}, kDispatch, kEditorEvents},
    {"_MACEditorBox", kControlClasses[2].defaultInterface, {}, kDispatch, kMACEditorBox},
    {"__MACEditorBox", kControlClasses[2].eventInterface, {}, kDispatch, kEditorEvents},
    {"_BKSplitter", kControlClasses[3].defaultInterface, {}, kDispatch, kBKSplitter},
    {"__BKSplitter", kControlClasses[3].eventInterface, {}, kDispatch, kBKSplitterEvents},
    {"_AnySecTimer", kControlClasses[4].defaultInterface, {}, kDispatch, kAnySecTimer},
    {"__AnySecTimer", kControlClasses[4].eventInterface, {}, kDispatch, kAnySecTimerEvents},
};

// The default interface comes first and the event interface second, in this and the following
// pairs. Nothing else in the class rows tells the two apart.
constexpr Guid kIPEditorBoxIfs[] = {kControlClasses[0].defaultInterface,
                                    kControlClasses[0].eventInterface};
constexpr Guid kNumberEditorBoxIfs[] = {kControlClasses[1].defaultInterface,
                                        kControlClasses[1].eventInterface};
constexpr Guid kMACEditorBoxIfs[] = {kControlClasses[2].defaultInterface,
                                     kControlClasses[2].eventInterface};
constexpr Guid kBKSplitterIfs[] = {kControlClasses[3].defaultInterface,
                                   kControlClasses[3].eventInterface};
constexpr Guid kAnySecTimerIfs[] = {kControlClasses[4].defaultInterface,
                                    kControlClasses[4].eventInterface};

// As in the interface table, the name, the class id and the interface pair of a row must all
// belong to the same control.
constexpr com::CoclassDescription kCoclasses[] = {
    {"IPEditorBox", kControlClasses[0].clsid, {}, kIPEditorBoxIfs},
    {"NumberEditorBox", kControlClasses[1].clsid, {}, kNumberEditorBoxIfs},
    {"MACEditorBox", kControlClasses[2].clsid, {}, kMACEditorBoxIfs},
    {"BKSplitter", kControlClasses[3].clsid, {}, kBKSplitterIfs},
    {"AnySecTimer", kControlClasses[4].clsid, {}, kAnySecTimerIfs},
};

constexpr com::TypeLibDescription kTypeLib{"BKControls", LIBID_BKControls, 1,         0, 0,
                                           {},           kInterfaces,      kCoclasses};

} // namespace

// The first operand is made a std::string so that + joins the texts; two plain literals or
// pointers could not be added. kControlClasses[4] gives "BKControls.AnySecTimer".
std::string progIdOf(const ControlClass& c) { return std::string("BKControls.") + c.name; }

const com::TypeLibDescription& typeLibrary() { return kTypeLib; }

} // namespace bkcontrols
