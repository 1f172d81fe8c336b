// The path set lines and the group run test.
#include "core/lsp_store.h"
#include "ksc_export_fixture.h"

namespace wickmere_test {
namespace {

using wickmere::ksc::CKSCExport;

class KscLspAndGroups : public KscExportTest {};

TEST_F(KscLspAndGroups, PathSetLines) {
    Object().GetSetup().Paths().clear();
    auto plain = std::make_unique<wickmere::CLSPStore>();
    plain->tspecEnabled = 0;
    plain->egressIp = {10, 9, 8, 7};
    auto session = std::make_unique<wickmere::CLSPStore>();
    session->tspecEnabled = 1;
    session->sessionAttributeEnabled = 1;
    session->explicitRouteEnabled = 1;
    session->setupPriority = 7;
    session->holdingPriority = 0;
    session->sessionFlags = 0x05; // local protection and SE style
    session->egressIp = {1, 2, 3, 4};
    Object().GetSetup().Paths().push_back(std::move(plain));
    Object().GetSetup().Paths().push_back(std::move(session));
    CKSCExport exporter(&Object().GetSetup(), &Object());
    exporter.WriteLspSets(-1);
    exporter.WriteLspSets(-2);
    exporter.WriteLspSets(-3); // no path there
    exporter.WriteLspSets(0);
    EXPECT_EQ(exporter.Sink().Text(),
              "  lspset  lspIdx1     no   no     10.9.8.7   \r\n"
              "  lspset  lspIdx2  xr2   1000:15000:10000:1:255   7:0:1:0:1:0:0     1.2.3.4   \r\n");
}

TEST_F(KscLspAndGroups, APathIsRememberedOnce) {
    std::vector<int> list;
    EXPECT_TRUE(CKSCExport::AddLspIndex(list, -3, 0));
    EXPECT_FALSE(CKSCExport::AddLspIndex(list, -3, 1));
    EXPECT_TRUE(CKSCExport::AddLspIndex(list, -2, 1));
    EXPECT_EQ(list, (std::vector<int>{3, 2}));
}

TEST_F(KscLspAndGroups, AGroupRunsAsOneRangeOnlyOfPlainActiveFlows) {
    Port(0, 2, 1);
    Port(0, 3, 2);
    for (int i = 0; i < 6; ++i)
        Flow("F", kFlowUdp, 0, 1);
    struct Case {
        const char* what;
        std::vector<uint32_t> members;
        std::function<void(KscLspAndGroups&)> change;
        bool contiguous;
        int first;
        int last;
    };
    const Case cases[] = {
        {"three in a row", {1, 2, 3}, {}, true, 1, 3},
        {"a gap", {1, 3}, {}, false, 1, 3},
        {"an IMIX member",
         {1, 2, 3},
         [](KscLspAndGroups& t) { t.Object().GetSetup().Flows().flows[2]->imixFlag = 1; },
         false,
         1,
         2},
        {"an inactive member at the end",
         {1, 2, 3},
         [](KscLspAndGroups& t) { t.Object().GetSetup().Flows().flows[3]->active = 0; },
         true,
         1,
         2},
        {"no members", {}, {}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& flow : Object().GetSetup().Flows().flows) {
            flow->imixFlag = 0;
            flow->active = 1;
        }
        if (c.change)
            c.change(*this);
        wickmere::CGroupData group("G");
        for (uint32_t m : c.members)
            group.AddFlow(m, true);
        CKSCExport exporter(&Object().GetSetup(), &Object());
        int first = -1;
        int last = -1;
        EXPECT_EQ(exporter.IsGroupContiguous(group, first, last), c.contiguous);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

} // namespace
} // namespace wickmere_test
