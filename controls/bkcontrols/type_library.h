// The library's type library as data: its identity, the five control classes with their
// default and event interfaces, the Orientation enumeration, and the member ids of every
// property and event (properties from 0x68030000, events from 1, in declaration order).
#pragma once

#include "tbx/com/type_library.h"

namespace bkcontrols {

using tbx::com::Guid;

inline constexpr Guid LIBID_BKControls = Guid::literal("{8CCF454C-64A9-4AD3-8FBF-41E77395A79C}");
inline constexpr Guid GUID_Orientation = Guid::literal("{776A5F65-8678-4B20-A61A-A49750BB5E36}");

struct ControlClass {
    const char* name;
    Guid clsid;
    Guid defaultInterface;
    Guid eventInterface;
};

inline constexpr ControlClass kControlClasses[] = {
    {"IPEditorBox", Guid::literal("{8CCF4554-64A9-4AD3-8FBF-41E77395A79C}"),
     Guid::literal("{3E63CB93-5590-41D1-A357-BEF3685A74F9}"),
     Guid::literal("{3E63CB94-5590-41D1-A357-BEF3685A74F9}")},
    {"NumberEditorBox", Guid::literal("{8CCF455A-64A9-4AD3-8FBF-41E77395A79C}"),
     Guid::literal("{3E63CA17-5590-41D1-A357-BEF3685A74F9}"),
     Guid::literal("{3E63CA18-5590-41D1-A357-BEF3685A74F9}")},
    {"MACEditorBox", Guid::literal("{8CCF4557-64A9-4AD3-8FBF-41E77395A79C}"),
     Guid::literal("{776A5F6A-8678-4B20-A61A-A49750BB5E36}"),
     Guid::literal("{776A5F6B-8678-4B20-A61A-A49750BB5E36}")},
    {"BKSplitter", Guid::literal("{8CCF454E-64A9-4AD3-8FBF-41E77395A79C}"),
     Guid::literal("{776A5F64-8678-4B20-A61A-A49750BB5E36}"),
     Guid::literal("{776A5F66-8678-4B20-A61A-A49750BB5E36}")},
    {"AnySecTimer", Guid::literal("{245C05C3-2768-4F7E-A0F4-ADD43722D9FB}"),
     Guid::literal("{245C05C2-2768-4F7E-A0F4-ADD43722D9FB}"),
     Guid::literal("{245C05C4-2768-4F7E-A0F4-ADD43722D9FB}")},
};

// "BKControls." followed by the class name.
std::string progIdOf(const ControlClass& c);

const tbx::com::TypeLibDescription& typeLibrary();

} // namespace bkcontrols
