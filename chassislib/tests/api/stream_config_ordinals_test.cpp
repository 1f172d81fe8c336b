// The ordinal table beside the exports: every ordinal a caller binds by number names the export
// that the library exports under that name.
#include "api/export_ordinals.h"
#include "api/stream_config_exports.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

TEST(ExportOrdinals, EachOrdinalIsTheExportOfItsName) {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the addresses
    // compared below come from the copy the test is linked with.
    void* library = dlopen("libqvtbxw32.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    uint16_t previous = 0;
    for (const qvtbx::ExportOrdinal& row : qvtbx::ExportOrdinals()) {
        // Starting from 0 and rising strictly, the check rules out ordinal 0, duplicates and rows
        // out of order.
        EXPECT_GT(row.ordinal, previous) << row.name;
        previous = row.ordinal;
        // Compares addresses, so a row that pairs a name with another export's function fails even
        // if both exist.
        EXPECT_EQ(dlsym(library, row.name), reinterpret_cast<void*>(row.function)) << row.name;
    }
    // Gives back the reference dlopen added; the library itself stays loaded for the test program.
    dlclose(library);
}

TEST(ExportOrdinals, CallersBindTheStreamObjectFunctionsAndTheTransmitFunctions) {
    const struct {
        uint16_t ordinal;
        const char* name;
    } bound[] = {
        {102, "HTBurstCount"},
        {150, "HTRun"},
        {155, "HTSetStructure"},
        {171, "HTTransmitMode"},
        {390, "BKCreateStreamConfigObject"},
        {391, "BKDestroyStreamConfigObject"},
        {392, "BKCreateStream"},
        {394, "BKCreateProtocolHeader"},
        {397, "BKCopyProtocolHeader"},
        {399, "BKUpdateTxConfig"},
        {400, "BKCopyTxConfig"},
        {402, "BKUpdateVFD"},
        {404, "BKCommitStreamConfigObject"},
        {406, "BKCopyStream"},
        {411, "BKModStreamArrayConfig"},
    };
    for (const auto& row : bound) {
        const qvtbx::ExportOrdinal* found = qvtbx::FindExportOrdinal(row.ordinal);
        ASSERT_NE(found, nullptr) << row.ordinal;
        EXPECT_EQ(std::string(found->name), row.name);
    }
    // 393 lies between bound ordinals: a number without a row gives null and not its neighbour.
    EXPECT_EQ(qvtbx::FindExportOrdinal(393), nullptr);
    // Bound by number, called through the table: the destructor's harmless handle 0.
    const auto destroy =
        reinterpret_cast<int32_t (*)(uint32_t)>(qvtbx::FindExportOrdinal(391)->function);
    EXPECT_EQ(destroy(0), 0);
}

} // namespace
