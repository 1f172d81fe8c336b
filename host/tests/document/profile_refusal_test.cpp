// A profile whose result database (or other needed member) cannot be unpacked or read is
// refused with a message naming the profile and the damage, and the profile open stays as it
// was; a container that never had a database opens with a fresh one.
#include "archive/zip_file.h"
#include "document_fixture.h"

#include "db/database.h"

#include <fstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

class ProfileRefusal : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The profile that is open when the damaged one is asked for, with one run's results.
        open_ = SaveProfileWithOneRun();
        ASSERT_FALSE(HasFailure());
        ASSERT_FALSE(doc_->AreResultsEmpty(0));
        session_ = doc_->SettingsPath();
    }

    // A container of the open profile's session files, the database replaced by `database`
    // (no database member when empty).
    fs::path Container(const std::string& name, const std::string& database) {
        const fs::path from = fs::path(session_).parent_path();
        tbx::archive::ZipWriter writer;
        for (const auto& entry : fs::directory_iterator(from)) {
            const std::string member = entry.path().filename().string();
            if (member.starts_with("setup.")) {
                EXPECT_TRUE(writer.AddFile(member, entry.path()));
            }
        }
        if (!database.empty()) {
            const fs::path file = dir_ / "member.mdb";
            std::ofstream(file, std::ios::binary) << database;
            EXPECT_TRUE(writer.AddFile(host::kDatabaseName, file));
        }
        fs::path path = dir_ / name;
        EXPECT_TRUE(writer.Save(path));
        return path;
    }

    // The open profile is unchanged: its session, its file, its results.
    void ExpectOpenProfileKept() {
        EXPECT_EQ(doc_->SettingsPath(), session_);
        EXPECT_TRUE(fs::exists(session_));
        EXPECT_EQ(doc_->PathName(), open_);
        EXPECT_TRUE(doc_->Database().isOpen());
        EXPECT_FALSE(doc_->AreResultsEmpty(0));
        EXPECT_TRUE(doc_->HostObject() != nullptr);
    }

    std::string session_;
    std::string open_;
};

// Bytes that deflate packs to about half.
std::string Numbers(size_t size) {
    std::string text;
    for (uint32_t i = 1; text.size() < size; ++i) {
        text += std::to_string(i * 2654435761u);
    }
    text.resize(size);
    return text;
}

// Flips a byte in the middle of the database member's packed data: its check sum fails.
void DamageDatabaseMember(const fs::path& profile) {
    std::fstream file(profile, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t name = bytes.find(host::kDatabaseName);
    ASSERT_NE(name, std::string::npos);
    constexpr size_t kLocalHeader = 30;
    const size_t nameLength = static_cast<unsigned char>(bytes[name - 4]);
    const size_t extraLength = static_cast<unsigned char>(bytes[name - 2]);
    const size_t packed = static_cast<unsigned char>(bytes[name - kLocalHeader + 18]) |
                          static_cast<unsigned char>(bytes[name - kLocalHeader + 19]) << 8;
    const size_t at = name + nameLength + extraLength + packed / 2;
    file.seekp(static_cast<std::streamoff>(at));
    file.put(static_cast<char>(bytes[at] ^ 0x5A));
}

TEST_F(ProfileRefusal, ARefusedDatabaseMemberRefusesTheProfileAndKeepsTheOpenOne) {
    const fs::path damaged = Container("Damaged results.flo", Numbers(20000));
    DamageDatabaseMember(damaged);
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(app_->OpenDocumentFile(damaged.string()));
    ASSERT_FALSE(prompt_.asked.empty());
    const std::string text = prompt_.asked.back().text;
    EXPECT_NE(text.find(damaged.string()), std::string::npos) << text;
    EXPECT_NE(text.find(host::kDatabaseName), std::string::npos) << text;
    EXPECT_NE(text.find("its data is damaged"), std::string::npos) << text;
    ExpectOpenProfileKept();
    EXPECT_EQ(fs::directory_iterator(SessionRoot()) != fs::directory_iterator(), true);
    EXPECT_EQ(std::distance(fs::directory_iterator(SessionRoot()), fs::directory_iterator()), 1)
        << "the refused profile's session is gone";
}

TEST_F(ProfileRefusal, NoRoomForTheDatabaseRefusesTheProfile) {
    const fs::path big = Container("big.flo", Numbers(200000));
    host::DocumentServices services;
    services.container =
        tbx::archive::ProfileContainer([] { return true; }, [](const fs::path&) { return 100000; });
    app_->SetDocument(nullptr, [] {});
    MakeDocument(std::move(services));
    app_->SetDocument(doc_.get(), [] {});
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnOpenDocument(big.string()));
    const std::string text = prompt_.asked.back().text;
    EXPECT_NE(text.find("big.flo"), std::string::npos) << text;
    EXPECT_NE(text.find("not enough free disk space"), std::string::npos) << text;
}

TEST_F(ProfileRefusal, ADatabaseThatDoesNotOpenRefusesTheProfileNamingItsFile) {
    const fs::path foreign = Container("foreign.flo", "this is no database at all");
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(app_->OpenDocumentFile(foreign.string()));
    ASSERT_FALSE(prompt_.asked.empty());
    const std::string text = prompt_.asked.back().text;
    EXPECT_NE(text.find(foreign.string()), std::string::npos) << text;
    EXPECT_EQ(text.find(SessionRoot().string()), std::string::npos) << text;
    ExpectOpenProfileKept();
    // The kept profile still saves with its results.
    EXPECT_TRUE(doc_->OnFileSaveAs((dir_ / "again.flo").string()));
    EXPECT_FALSE(doc_->AreResultsEmpty(0));
}

TEST_F(ProfileRefusal, AContainerThatNeverHadADatabaseOpensWithAFreshOne) {
    const fs::path setupOnly = Container("setup only.flo", {});
    EXPECT_TRUE(app_->OpenDocumentFile(setupOnly.string()));
    EXPECT_TRUE(doc_->Database().isOpen());
    EXPECT_TRUE(doc_->AreResultsEmpty(0));
    EXPECT_EQ(doc_->PathName(), setupOnly.string());
}

} // namespace
} // namespace host_test
