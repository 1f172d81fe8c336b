// The type library's member ids and event orders, looked up by name.
#include "bkcontrols/type_library.h"

#include <gtest/gtest.h>

namespace {

using tbx::com::MemberKind;

TEST(TypeLibrary, MemberIdsAndEventOrders) {
    const auto& lib = bkcontrols::typeLibrary();
    struct Case {
        const char* iface;
        const char* member;
        MemberKind kind;
        int32_t id;
    };
    // KeyUp is expected as 4 on the IP box but as 5 on the number box, whose KeyPress comes first.
    // VSplitterPos shows the property rule: base 0x68030000 plus its number 5.
    for (const Case& c :
         {Case{"_NumberEditorBox", "Value", MemberKind::PropertyPut, 0x68030003},
          Case{"_BKSplitter", "VSplitterPos", MemberKind::PropertyGet, 0x68030005},
          Case{"_AnySecTimer", "IntervalInSec", MemberKind::PropertyPut, 0x68030001},
          Case{"__IPEditorBox", "KeyUp", MemberKind::Method, 4},
          Case{"__NumberEditorBox", "KeyUp", MemberKind::Method, 5},
          Case{"__BKSplitter", "Splitting", MemberKind::Method, 1}}) {
        // All cases share this one check, so the message names the interface and member that
        // failed.
        EXPECT_EQ(lib.memberId(c.iface, c.member, c.kind), c.id) << c.iface << "." << c.member;
    }
    EXPECT_EQ(bkcontrols::progIdOf(bkcontrols::kControlClasses[4]), "BKControls.AnySecTimer");
    EXPECT_NE(lib.findCoclass("MACEditorBox"), nullptr);
}

} // namespace
