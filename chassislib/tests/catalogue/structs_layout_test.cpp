// The typed-structure records as C and C++ see them, and the layouts the defaults reader walks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalogue/structs/typed_structures.h"
#include "catalogue/structure_layouts.h"
#include "typed_structures_c_layouts.h"

namespace qvtbx {
namespace {

struct SeenField {
    std::string name;
    size_t offset;
    size_t size;
};

void CollectField(void* context, const char* field, size_t offset, size_t size) {
    static_cast<std::vector<SeenField>*>(context)->push_back({field, offset, size});
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

TEST(StructsLayoutTest, CompiledAsCTheRecordsMatchTheReaderLayoutsFieldByField) {
    size_t count = 0;
    const TbxCRecordLayout* records = TbxCRecordLayouts(&count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(records[i].name);
        const RecordLayout* layout = FindRecordLayout(records[i].name);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(records[i].size, layout->size);
        std::vector<SeenField> seen;
        records[i].fields(CollectField, &seen);
        ASSERT_EQ(seen.size(), layout->fields.size());
        for (size_t f = 0; f < seen.size(); ++f) {
            EXPECT_EQ(seen[f].name, layout->fields[f].key);
            EXPECT_EQ(seen[f].offset, layout->fields[f].offset) << seen[f].name;
            EXPECT_EQ(seen[f].size, layout->fields[f].size) << seen[f].name;
        }
    }
}

TEST(StructsLayoutTest, EveryStructureIsReachableThroughItsFamilyPrefixAndNamedOnce) {
    std::vector<std::string> prefixes;
    for (const LayoutFamily& family : LayoutFamilies()) {
        if (*family.prefix != '\0') {
            prefixes.push_back(family.prefix);
        }
    }
    std::set<std::string> names;
    size_t records = 0;
    for (const LayoutFamily& family : LayoutFamilies()) {
        for (const RecordLayout& layout : family.layouts()) {
            SCOPED_TRACE(layout.name);
            ++records;
            EXPECT_TRUE(names.insert(layout.name).second) << "named twice";
            // The reader takes the first family whose prefix the name begins with.
            const char* chosen = "";
            for (const std::string& prefix : prefixes) {
                if (StartsWith(layout.name, prefix.c_str())) {
                    chosen = family.prefix == prefix ? family.prefix : "another family";
                    break;
                }
            }
            EXPECT_STREQ(chosen, family.prefix);
        }
    }
    // With the raw arrays UChar and ULong, 287 structures of the catalogue the library started
    // from, and the 8 of the later iTypes, can be filled from defaults.
    EXPECT_EQ(records + 2, 287u + 8);
}

TEST(StructsLayoutTest, NestedTablesAndCountersAreReadAsBytesCountedByTheOuterDeclaration) {
    struct Case {
        const char* record;
        const char* field;
        uint32_t count; // 0: one byte into the field's first byte
    };
    const Case cases[] = {
        {"ATMCallAddrList", "atmAddress", 128},
        {"ATMILMIStaticParams", "atmAddress", 0},
        {"ATMELANRegister", "ManualAtmAddr", 0},
        {"ATMFrameCopyReq", "ModArray", 100},
        {"TCPURLArray", "URL", 20},
        {"TCPISPConnectionDataCurve", "CurveRecords", 64},
        {"StreamFC", "u64SourceWWN", 0},
        {"FCConfig", "u64DestWWN", 0},
        {"FCGetRPN_ID", "PortName", 0},
        {"FCMultiSwitchConfig", "Switches", 150},
        {"FCFabricLinkConfig", "Link", 225},
        {"FCSwitchMultiLinkConfig", "SwitchLinks", 450},
        {"BKMPLSList", "Labels", 32},
        {"MPLSLSP", "ObjectList", 10},
        {"XAUIPRBSConfig", "u64DurationCount", 0},
        {"BKIGMPv3GroupConfig", "IPAddressBlock", 100},
        {"BKIGMPv3GroupMod", "IPAddressBlockChange", 0},
        {"BKIPv6ExtRouting", "IPAddress", 20},
        {"BKPMCPartitionDisk", "mPMCPartition", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + "." + c.field);
        const RecordLayout* layout = FindRecordLayout(c.record);
        ASSERT_NE(layout, nullptr);
        const FieldLayout* field = nullptr;
        for (const FieldLayout& f : layout->fields) {
            if (std::strcmp(f.key, c.field) == 0) {
                field = &f;
            }
        }
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(ParserWidth(field->code), 1u);
        EXPECT_EQ(field->count, c.count);
        EXPECT_EQ(field->read, c.count == 0 ? FieldRead::Scalar : FieldRead::Array);
    }
}

} // namespace
} // namespace qvtbx
