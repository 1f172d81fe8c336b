// Test profiles: new sessions, saving into a container, opening into a fresh session directory,
// the version check, the command-length limit, damaged containers and failed saves.
#include "document_fixture.h"

#include "archive/profile_container.h"
#include "host/results/dao_frame_loss.h"
#include "tbx/settings/profile.h"

#include <fstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnknownFormat = "Error: Unknown setup file format!";
constexpr const char* kFileNameInvalid =
    "The file name you specified is not valid or too long. Specify a different file name.";

using TestProfile = DocumentTest;

std::vector<std::string> Members(const fs::path& profile, const fs::path& scratch) {
    tbx::archive::ProfileContainer container;
    EXPECT_TRUE(container.Expand(profile, scratch));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(TestProfile, NewSaveAsAndReopenIntoAFreshSession) {
    ASSERT_TRUE(doc_->OnNewDocument());
    EXPECT_EQ(fs::path(doc_->SettingsPath()).parent_path(), SessionRoot() / "tmp");
    EXPECT_EQ(doc_->NewProfileSetupPath(), doc_->SettingsPath());
    EXPECT_EQ(Fixture().LoadedArchivePath(), ""); // a new profile's snap-in reads nothing

    Fixture().SetSetupText("flows=2");
    const fs::path profile = dir_ / "a.flo";
    ASSERT_TRUE(doc_->OnFileSaveAs(profile.string()));
    EXPECT_EQ(Members(profile, dir_ / "scratch"),
              (std::vector<std::string>{"Rillway.mdb", "setup.bin", "setup.ini"}));
    // Save As moved the document to a session of the new name; "tmp" is gone.
    EXPECT_EQ(fs::path(doc_->SettingsPath()).parent_path(), SessionRoot() / "a");
    EXPECT_FALSE(fs::exists(SessionRoot() / "tmp"));
    EXPECT_EQ(
        tbx::settings::profile::getString(doc_->SettingsPath(), "GENERAL", "Signature", "", 64),
        "Rillway");

    // Opened while session "a" still exists: the profile goes into "a1".
    ASSERT_TRUE(doc_->OnOpenDocument(profile.string()));
    EXPECT_EQ(fs::path(doc_->SettingsPath()).parent_path(), SessionRoot() / "a1");
    EXPECT_EQ(Fixture().LoadedSetupText(), "flows=2");
    EXPECT_FALSE(fs::exists(SessionRoot() / "a"));
    EXPECT_TRUE(prompt_.asked.empty());
}

class HandMadeProfile : public DocumentTest {
protected:
    // A container of a settings file alone (no "setup.bin"), with the template database.
    fs::path MakeProfile(const std::string& name, const std::string& version,
                         const std::string& rogueText = {}) {
        const fs::path source = dir_ / ("src-" + name);
        fs::create_directories(source);
        if (!rogueText.empty()) {
            fs::create_directories(source / "Results" / "0");
            std::ofstream(source / "Results" / "0" / "Rogue.txt", std::ios::binary) << rogueText;
        }
        tbx::settings::profile::writeString((source / "setup.ini").string(), "GENERAL", "Signature",
                                            "Rillway");
        tbx::settings::profile::writeString((source / "setup.ini").string(), "GENERAL", "Version",
                                            version);
        fs::copy_file(dir_ / "bin" / "Rillway.mdb", source / "Rillway.mdb");
        fs::path profile = dir_ / (name + ".flo");
        EXPECT_TRUE(tbx::archive::ProfileContainer().Pack(profile, source,
                                                          {"setup.*", "Rillway.mdb", "*.txt"}));
        return profile;
    }
    std::vector<std::string> Sessions() const {
        std::vector<std::string> names;
        if (fs::exists(SessionRoot())) {
            for (const auto& entry : fs::directory_iterator(SessionRoot())) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
};

TEST_F(HandMadeProfile, LongVersionsAreFoldedBeforeTheyAreCompared) {
    // 1350101 is compared as 135011, the fixture's own version; one more is too new.
    ASSERT_TRUE(doc_->OnOpenDocument(MakeProfile("b", "1350101").string()));
    // Without "setup.bin" the snap-in's data comes from the settings file.
    EXPECT_EQ(Fixture().LoadedArchivePath(), doc_->SettingsPath());

    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnOpenDocument(MakeProfile("c", "1350102").string()));
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Fatal Error: Setup file version: 1.35.012. 1\r\n"
                                     "Application version: 1.35.011. 1");
    EXPECT_EQ(Sessions(), std::vector<std::string>{"b"});
}

TEST_F(HandMadeProfile, CommandsOfThreeHundredThirtyOneCharactersAreRefused) {
    const fs::path made = MakeProfile("d", "135011");
    const std::string program = (dir_ / "bin" / host::kContainerProgram).string();
    const size_t fixedLength = tbx::archive::ExpandCommandLength(program, "");
    const auto named = [&](size_t commandLength) {
        const size_t nameLength = commandLength - fixedLength - (dir_.string().size() + 1);
        const fs::path path = dir_ / (std::string(nameLength - 4, 'p') + ".flo");
        fs::copy_file(made, path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(tbx::archive::ExpandCommandLength(program, path.string()), commandLength);
        return path.string();
    };
    EXPECT_TRUE(doc_->OnOpenDocument(named(330)));

    prompt_.answer(tbxui::IDOK).answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnOpenDocument(named(331)));
    ASSERT_EQ(prompt_.asked.size(), 2u);
    EXPECT_EQ(prompt_.asked[0].text, kFileNameInvalid);
    EXPECT_EQ(prompt_.asked[1].text, kUnknownFormat);
    EXPECT_EQ(Sessions().size(), 1u);
}

TEST_F(HandMadeProfile, ADamagedContainerLeavesNoSessionBehind) {
    const fs::path profile = MakeProfile("e", "135011");
    fs::resize_file(profile, fs::file_size(profile) / 2);
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnOpenDocument(profile.string()));
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, kUnknownFormat);
    EXPECT_EQ(prompt_.asked[0].type, tbxui::MB_ICONSTOP);
    EXPECT_TRUE(Sessions().empty());
}

TEST_F(HandMadeProfile, SavesThatCannotReplaceTheProfileFail) {
    const fs::path profile = MakeProfile("f", "135011");
    ASSERT_TRUE(doc_->OnOpenDocument(profile.string()));
    const std::string before = [&] {
        std::ifstream in(profile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    fs::permissions(profile,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    doc_->SetModifiedFlag(true);
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnFileSave());
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "This file is ready-only.\n(" + profile.string() + ")");
    std::ifstream in(profile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);

    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnFileSaveAs((dir_ / "no-such-dir" / "g.flo").string()));
    ASSERT_EQ(prompt_.asked.size(), 2u);
    EXPECT_EQ(prompt_.asked[1].text,
              "Current operation failed. Make sure the Rillway.mdb file is not in use.");
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_TRUE(doc_->Database().isOpen()); // the document goes on with its session
}

// An older profile's stray-frame file: a port row above its flows; the first port's name starts
// each iteration. The last row of the file is imported too.
TEST_F(HandMadeProfile, OlderStrayFrameFilesAreImportedAndRemoved) {
    const fs::path profile = MakeProfile("h", "135011",
                                         "Flow\tSource\tDestination\tLoad\tRx\r\n"
                                         "Port 1\r\n"
                                         "Flow 1\t10.0.0.1\t10.0.0.2\t50\t7\r\n"
                                         "Flow 2\t10.0.0.1\t10.0.0.3\t50\t8\r\n"
                                         "Port 2\r\n"
                                         "Flow 3\t10.0.0.4\t10.0.0.5\t25\t9\r\n"
                                         "Port 1\r\n"
                                         "Flow 1\t10.0.0.1\t10.0.0.2\t75\t10\r\n");
    ASSERT_TRUE(doc_->OnOpenDocument(profile.string()));
    EXPECT_FALSE(fs::exists(fs::path(doc_->SettingsPath()).parent_path() / "Results"));
    auto* set = dynamic_cast<host::CDaoFrameLossRogue*>(doc_->RecordSet(0, 2));
    ASSERT_NE(set, nullptr);
    set->open();
    std::vector<std::string> rows;
    for (; !set->isEOF(); set->moveNext()) {
        rows.push_back(std::to_string(set->m_ID) + " " + set->m_PortName + " " + set->m_FlowName +
                       " " + set->m_DestIP + " " + std::to_string(int(set->m_Load)) + " " +
                       set->m_RxFrames);
    }
    set->close();
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1 Port 1 Flow 1 10.0.0.2 50 7", "1 Port 1 Flow 2 10.0.0.3 50 8",
                        "1 Port 2 Flow 3 10.0.0.5 25 9", "2 Port 1 Flow 1 10.0.0.2 75 10"}));
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// Removal acts only below the session root, whatever the path names.
TEST_F(TestProfile, SessionRemovalStaysBelowTheSessionRoot) {
    ASSERT_TRUE(doc_->OnNewDocument());
    for (const fs::path& outside : {dir_ / "keep", SessionRoot() / ".." / "keep2"}) {
        fs::create_directories(outside);
        doc_->RemoveSessionDirectory(outside);
        EXPECT_TRUE(fs::exists(outside)) << outside;
    }
    doc_->RemoveSessionDirectory(SessionRoot());
    EXPECT_TRUE(fs::exists(SessionRoot()));
    const fs::path made = doc_->MakeSessionDirectory("tmp"); // "tmp" is taken: "tmp1"
    EXPECT_EQ(made, SessionRoot() / "tmp1");
    doc_->RemoveSessionDirectory(made);
    EXPECT_FALSE(fs::exists(made));
}

// Save As whose new session cannot be unpacked (no room for it): the profile is written, and the
// document keeps working on its own session and database.
TEST_F(TestProfile, SaveAsKeepsTheSessionWhenTheNewOneCannotBeUnpacked) {
    doc_.reset();
    host::DocumentServices services;
    services.container = tbx::archive::ProfileContainer(
        [] { return true; }, [](const fs::path&) { return uint64_t{0}; });
    MakeDocument(std::move(services));
    ASSERT_TRUE(doc_->OnNewDocument());
    const std::string database = doc_->DatabasePath();

    const fs::path profile = dir_ / "b.flo";
    ASSERT_TRUE(doc_->OnFileSaveAs(profile.string()));
    EXPECT_TRUE(fs::exists(profile));
    EXPECT_EQ(doc_->DatabasePath(), database);
    EXPECT_TRUE(fs::exists(database));
    EXPECT_TRUE(doc_->Database().isOpen());
    EXPECT_FALSE(fs::exists(SessionRoot() / "b")); // the partial session is gone
    EXPECT_EQ(doc_->PathName(), profile.string());
}

} // namespace
} // namespace host_test
