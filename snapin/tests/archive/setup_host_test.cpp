// The set-up saved by the real host in a profile opens again into the same set-up, and saving
// that gives the same "setup.bin" byte for byte.
#include "archive/profile_container.h"
#include "host/document/loomhall_doc.h"
#include "wickmere_host_fixture.h"

#include <fstream>
#include <iterator>

namespace {

using namespace wickmere;
namespace fs = std::filesystem;

// Takes a set-up through the real document object: save to a profile, open it, save again, or open
// a profile built with a bad archive. SessionArchive reads the archive the host keeps beside its
// settings file, and the tests compare those bytes rather than the packed profile. Opening
// replaces the snap-in object, so what is checked afterwards comes from the newest object in the
// factory's list.
class SetupThroughTheHost : public wickmere_test::WickmereBehindTheHost {
protected:
    std::vector<char> SessionArchive() const {
        const fs::path bin = fs::path(document_->SettingsPath()).parent_path() / host::kArchiveName;
        // A missing file gives an empty vector instead of an error, so the caller has to check for
        // that before comparing.
        std::ifstream in(bin, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SetupThroughTheHost, AProfileOpensIntoTheSameSetUpAndSavesToTheSameArchive) {
    StartEmulator(wickmere_test::FileText(FLOWTEST_CHASSIS));
    Connect();
    CWickmereIn& saved = Profile();
    ASSERT_GE(saved.GetSetup().Ports().entries.size(), 2u);
    CPortData& port = *saved.GetSetup().Ports().entries[1];
    // A copy, so setting the third gateway byte to 77 leaves the first network as it was and tells
    // the two apart after loading.
    FlowIPv4NetworkEntry second = port.ipv4Networks[0];
    second.gateway[2] = 77;
    port.ipv4Networks.Append(second, {30, 31});
    port.networkFlags.push_back(1);
    port.ipv6Networks.Append(56, {}, {5}, true);
    auto table = std::make_unique<ImixTable>(true);
    table->name = "Saved mix";
    saved.GetSetup().Tables().imix.push_back(std::move(table));
    auto flow = std::make_unique<CFlowData>("F1", 1003, 0, 1);
    flow->imixFlag = 1;
    // The flow holds a plain pointer into the table, which is why the table is already in the
    // list. The use count is set by hand to match this one reference.
    flow->imixStep = saved.GetSetup().Tables().imix.back()->steps[1].get();
    saved.GetSetup().Tables().imix.back()->steps[1]->useCounts[0] = 1;
    saved.GetSetup().Flows().AddFlow(std::move(flow));
    auto group = std::make_unique<CGroupData>("G1");
    // Refers to the flow by its index, 0, so the flow has to be added before the group.
    group->AddFlow(0);
    saved.GetSetup().Groups().push_back(std::move(group));
    auto frame = std::make_unique<tagCustomFrameHdr>();
    frame->name = "raw";
    frame->bytes = {1, 2, 3};
    frame->length = 3;
    saved.GetSetup().Tables().customFrames.push_back(std::move(frame));
    saved.GetSetup().Parameters().trackerFields.index = 2;

    // The counts are taken before the profile is opened, because `saved` and `port` refer to the
    // old object and must not be used after that.
    const size_t portCount = saved.GetSetup().Ports().entries.size();
    const size_t ipv6Count = port.ipv6Networks.size();
    const size_t made = factory_->made.size();
    const std::string profile = (dir_ / "setup-trip.flo").string();
    ASSERT_TRUE(document_->OnSaveDocument(profile));
    const std::vector<char> first = SessionArchive();
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(document_->OnOpenDocument(profile));
    // The saved object went with its profile; the host made the profile's new one.
    ASSERT_EQ(factory_->made.size(), made + 1);
    CWickmereIn& opened = *factory_->made.back();
    ASSERT_EQ(opened.GetSetup().Ports().entries.size(), portCount);
    const CPortData& again = *opened.GetSetup().Ports().entries[1];
    ASSERT_EQ(again.ipv4Networks.size(), 2u);
    EXPECT_EQ(again.ipv4Networks[1].gateway[2], 77);
    EXPECT_EQ(again.ipv4Networks.VlanIds(1), (std::vector<uint16_t>{30, 31}));
    ASSERT_EQ(again.ipv6Networks.size(), ipv6Count);
    EXPECT_EQ(again.ipv6Networks.VlanIds(again.ipv6Networks.size() - 1),
              (std::vector<uint16_t>{5}));
    ASSERT_EQ(opened.GetSetup().Flows().size(), 1u);
    // Compares with the step of the opened object's own table, which proves that loading linked
    // the flow again and did not merely read equal values.
    EXPECT_EQ(opened.GetSetup().Flows().at(0)->imixStep,
              opened.GetSetup().Tables().imix.back()->steps[1].get());
    EXPECT_EQ(opened.GetSetup().Tables().imix.back()->name, "Saved mix");
    ASSERT_EQ(opened.GetSetup().Groups().size(), 1u);
    EXPECT_EQ(opened.GetSetup().Tables().customFrames.size(), 1u);
    EXPECT_EQ(opened.GetSetup().Parameters().trackerFields.index, 2);

    ASSERT_TRUE(document_->OnSaveDocument((dir_ / "setup-trip-2.flo").string()));
    // Catches a stored field that loading drops or changes, even where no line above looks at it.
    EXPECT_EQ(SessionArchive(), first);
}

// A profile whose set-up archive claims more ports than it holds is refused as damaged; the
// host goes on with the profile it had.
TEST_F(SetupThroughTheHost, AProfileWithADamagedSetUpArchiveIsRefused) {
    const fs::path source = dir_ / "damaged";
    fs::create_directories(source);
    const std::string ini = (source / host::kSettingsName).string();
    // The settings carry a signature and a version, and the database is a copy of the host's own,
    // which leaves the archive as the part made to be damaged.
    tbx::settings::profile::writeString(ini, "GENERAL", "Signature", "Rillway");
    tbx::settings::profile::writeString(ini, "GENERAL", "Version", "0560005");
    {
        std::ofstream bin(source / host::kArchiveName, std::ios::binary);
        // Little-endian 0x7FFFFFFF, a claim of 2147483647 ports with two bytes behind it. The
        // explicit length of 6 is needed because the text contains zero bytes, at which a plain
        // string write would stop.
        bin.write("\xFF\xFF\xFF\x7F\x00\x00", 6);
    }
    fs::copy_file(dir_ / "bin" / host::kDatabaseName, source / host::kDatabaseName);
    const fs::path profile = dir_ / "damaged.flo";
    ASSERT_TRUE(
        tbx::archive::ProfileContainer().Pack(profile, source, {"setup.*", host::kDatabaseName}));
    // The answer is set first because the box comes up inside OnOpenDocument.
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(document_->OnOpenDocument(profile.string()));
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_NE(prompt_.asked[0].text.find("damaged.flo cannot be opened, as its data is damaged"),
              std::string::npos);
    // This test opened no profile before, so the path the host keeps is the empty one.
    EXPECT_TRUE(document_->ProfilePath().empty());
}

} // namespace
