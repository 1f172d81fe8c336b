// The profile's snap-in object may outlive the document's hold on it (a caller still keeps a
// reference): the host's callback interface it holds must stay valid until it lets go.
#include "document_fixture.h"

#include "tbx/com/unknown.h"

namespace host_test {
namespace {

using SnapInLifetime = DocumentTest;

TEST_F(SnapInLifetime, AKeptSnapInOutlivesTheClosedProfile) {
    ASSERT_TRUE(doc_->OnNewDocument());
    tbx::com::Ref<host_fixture::IFixtureSnapIn> kept =
        tbx::com::Ref<ibenchkit::IVantaSnapIn>(&doc_->HostObject()->SnapIn())
            .as<host_fixture::IFixtureSnapIn>();
    ASSERT_TRUE(kept);
    ibenchkit::ILoomhall* host = kept->Host();

    doc_->DeleteContents();
    ASSERT_EQ(doc_->HostObject(), nullptr);

    // Calls of the snap-in after its host let go fail instead of reaching the gone host.
    int32_t modified = 7;
    EXPECT_TRUE(tbx::com::failed(host->IsDocumentModified(&modified)));
    EXPECT_EQ(modified, 7);
    EXPECT_TRUE(tbx::com::failed(host->SetStatusText("late")));
    // The last reference goes: the snap-in releases the callback interface it held.
    kept.reset();
}

} // namespace
} // namespace host_test
