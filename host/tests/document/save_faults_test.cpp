// A save whose settings cannot be written (the session folder's disk full) fails with a box and
// packs nothing: the profile keeps what it held.
#include "document_fixture.h"

#include <fstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(DocumentTest, ASaveWhoseSettingsCannotBeWrittenFailsAndPacksNothing) {
    const std::string profile = SaveProfileWithOneRun();
    ASSERT_FALSE(HasFailure());
    const std::string before = FileBytes(profile);
    // Every write of the settings file fails from here on, as on a full disk; the set-up
    // archive beside it can still be written.
    const fs::path settings = doc_->SettingsPath();
    fs::remove(settings);
    fs::create_directory(settings);

    doc_->SetModifiedFlag(true);
    prompt_.asked.clear();
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(doc_->OnFileSave());
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text,
              "Current operation failed. Make sure the Rillway.mdb file is not in use.");
    EXPECT_EQ(FileBytes(profile), before);
    EXPECT_TRUE(doc_->IsModified());
    fs::remove(settings);
}

} // namespace
} // namespace host_test
