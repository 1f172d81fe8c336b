// The interface declarations and the type library description against the slot tables of
// IVantaSnapIn and ILoomhall: a method declared out of place would call the wrong method in a
// snap-in built apart from its host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ibenchkit/vanta_snapin.h"
#include "ibenchkit/vanta_snapin_typeinfo.h"

namespace ib = ibenchkit;
namespace com = tbx::com;

namespace {

// The virtual-table slot a pointer to a virtual member function designates, under the
// Itanium C++ ABI (ARM keeps the virtual mark in the adjustment word instead).
template <class F> long vtableSlot(F member) {
    struct Representation {
        uintptr_t ptr;
        ptrdiff_t adj;
    };
    static_assert(sizeof(F) == sizeof(Representation));
    Representation rep;
    std::memcpy(&rep, &member, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
    return (rep.adj & 1) != 0 ? static_cast<long>(rep.ptr / sizeof(void*)) : -1;
#else
    return (rep.ptr & 1) != 0 ? static_cast<long>((rep.ptr - 1) / sizeof(void*)) : -1;
#endif
}

struct SlotRow {
    long slot;
    const char* name;
    long declaredSlot;
};

#define SNAPIN_SLOT(n, m)                                                                          \
    SlotRow { n, #m, vtableSlot(&ib::IVantaSnapIn::m) }
#define LOOMHALL_SLOT(n, m)                                                                        \
    SlotRow { n, #m, vtableSlot(&ib::ILoomhall::m) }

} // namespace

TEST(VantaSnapInLayout, DeclarationAndTypeLibraryFollowTheSlotTable) {
    const SlotRow rows[] = {
        SNAPIN_SLOT(3, Initialize),
        SNAPIN_SLOT(4, VerifyPortName),
        SNAPIN_SLOT(5, GetOfferedLoadFlag),
        SNAPIN_SLOT(6, CreateSetupScreen),
        SNAPIN_SLOT(7, DestroySetupScreen),
        SNAPIN_SLOT(8, PrepareForRun),
        SNAPIN_SLOT(9, Run),
        SNAPIN_SLOT(10, Stop),
        SNAPIN_SLOT(11, GetChartInfo),
        SNAPIN_SLOT(12, SetChartInfo),
        SNAPIN_SLOT(13, GetCurrentVariantInfo),
        SNAPIN_SLOT(14, SetCurrentVariantInfo),
        SNAPIN_SLOT(15, OnConnect),
        SNAPIN_SLOT(16, FilterDllMsg),
        SNAPIN_SLOT(17, CreateSplash),
        SNAPIN_SLOT(18, Splash),
        SNAPIN_SLOT(19, Serialize),
        SNAPIN_SLOT(20, UpdateData),
        SNAPIN_SLOT(21, GetVoIPFlag),
        SNAPIN_SLOT(22, GetMultiportFlowsFlag),
        SNAPIN_SLOT(23, GetSnapShotSampleSize),
        SNAPIN_SLOT(24, SyncPortData),
        SNAPIN_SLOT(25, OnBeforeConnect),
        SNAPIN_SLOT(26, SamplingChartNum),
        SNAPIN_SLOT(27, SamplingDetailNum),
        SNAPIN_SLOT(28, SetMainWnd),
        SNAPIN_SLOT(29, WriteKSCOutputFile),
        SNAPIN_SLOT(30, TrackerFieldName),
        SNAPIN_SLOT(31, GetDHCPFlowState),
        SNAPIN_SLOT(32, DHCPAction),
        SNAPIN_SLOT(33, ProcessDHCPFlows),
        SNAPIN_SLOT(34, DHCPLeaseExpireyTime),
    };
    const auto& methods = ib::typeinfo::kVantaSnapInInterface.methods;
    ASSERT_EQ(methods.size(), std::size(rows));
    for (const SlotRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.declaredSlot, row.slot);
        const com::MethodDescription& described = methods[static_cast<size_t>(row.slot - 3)];
        EXPECT_EQ(described.name, row.name);
        EXPECT_EQ(described.memberId, 0x60010000 + row.slot - 3);
        const bool isProperty = described.kind == com::MemberKind::PropertyGet;
        EXPECT_EQ(described.helpString,
                  std::string(isProperty ? "property " : "method ") + row.name);
    }
    // The three read-only properties answer through one [out, retval] parameter.
    for (const char* name : {"SamplingChartNum", "SamplingDetailNum", "TrackerFieldName"}) {
        const com::MethodDescription* property =
            ib::typeinfo::kVantaSnapInInterface.findMethod(name, com::MemberKind::PropertyGet);
        ASSERT_NE(property, nullptr) << name;
        ASSERT_EQ(property->params.size(), 1u);
        EXPECT_TRUE(com::hasFlag(property->params[0].flags, com::ParamFlags::Retval));
    }
}

TEST(VantaSnapInLayout, TypeLibraryNamesTheInterfaceAndTheReferenceClass) {
    const com::TypeLibDescription& lib = ib::typeinfo::kIBenchkitTypeLib;
    EXPECT_EQ(lib.libid.toString(), "{594CC964-A5F1-4226-9733-96E5D6949F23}");
    EXPECT_EQ(lib.memberId("IVantaSnapIn", "DHCPLeaseExpireyTime"), 0x6001001F);
    EXPECT_EQ(lib.memberId("IVantaSnapIn", "TrackerFieldName", com::MemberKind::PropertyGet),
              0x6001001B);
    const com::InterfaceDescription* snapIn = lib.findInterface(ib::IVantaSnapIn::iid);
    ASSERT_NE(snapIn, nullptr);
    EXPECT_EQ(snapIn->kind, com::InterfaceKind::Custom);
    // The callback interface has no type library of its own and is not described here.
    EXPECT_EQ(lib.findInterface(ib::ILoomhall::iid), nullptr);
    const com::CoclassDescription* coclass = lib.findCoclass("VantaSnapIn");
    ASSERT_NE(coclass, nullptr);
    EXPECT_EQ(coclass->clsid, ib::CLSID_VantaSnapIn);
    ASSERT_EQ(coclass->interfaces.size(), 1u);
    EXPECT_EQ(coclass->interfaces[0], ib::IVantaSnapIn::iid);
}

TEST(VantaSnapInLayout, CallbackInterfaceFollowsItsSlotTable) {
    const SlotRow rows[] = {
        LOOMHALL_SLOT(3, CompareSetupPath),       LOOMHALL_SLOT(4, SetDocumentModified),
        LOOMHALL_SLOT(5, GetControllerID),        LOOMHALL_SLOT(6, GetSetupInt),
        LOOMHALL_SLOT(7, GetSetupString),         LOOMHALL_SLOT(8, WriteSetupInt),
        LOOMHALL_SLOT(9, WriteSetupString),       LOOMHALL_SLOT(10, SetStatusText),
        LOOMHALL_SLOT(11, ShowMessageBox),        LOOMHALL_SLOT(12, ShowProgress),
        LOOMHALL_SLOT(13, HideProgress),          LOOMHALL_SLOT(14, TestComplete),
        LOOMHALL_SLOT(15, SetRunState),           LOOMHALL_SLOT(16, HoldViewUpdates),
        LOOMHALL_SLOT(17, GetResultPath),         LOOMHALL_SLOT(18, UpdateVariantInfo),
        LOOMHALL_SLOT(19, EnableVariantControls), LOOMHALL_SLOT(20, QueueResults),
        LOOMHALL_SLOT(21, IsDocumentModified),
    };
    for (const SlotRow& row : rows) {
        EXPECT_EQ(row.declaredSlot, row.slot) << row.name;
    }
    EXPECT_EQ(ib::ILoomhall::iid.toString(), "{594CC985-A5F1-4226-9733-96E5D6949F23}");
}
