#include "secret/secret_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using tbx::secret::SecretBox;
using tbx::secret::StoredForm;

namespace {

class SecretBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("secret-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path KeyFile(const char* user) const { return dir_ / user / "BrannockSystems/secret.key"; }

    fs::path dir_;
};

TEST_F(SecretBoxTest, KeyFileIsMadeOnceWithOwnerOnlyAccess) {
    const auto file = KeyFile("a");
    const auto box = SecretBox::ForKeyFile(file);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    const std::string sealed = box.SealText("Quillet");
    // A second box on the same file reads the same key.
    EXPECT_EQ(SecretBox::ForKeyFile(file).OpenText(sealed).value, "Quillet");
}

TEST_F(SecretBoxTest, DefaultKeyFileFollowsTheConfigurationFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(SecretBox::DefaultKeyFile(), fs::path("/tmp/xdg-here/BrannockSystems/secret.key"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SecretBox::DefaultKeyFile().filename(), "secret.key");
    EXPECT_NE(SecretBox::DefaultKeyFile().string().find("/.config/BrannockSystems/"),
              std::string::npos);
    if (old != nullptr) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }
}

// A key file of the wrong size may be the only copy of a key cut short: it is named, said to
// be damaged and left as it is, never replaced by a new key.
TEST_F(SecretBoxTest, KeyFileOfWrongSizeIsRefusedByNameAndKept) {
    const auto file = KeyFile("b");
    fs::create_directories(file.parent_path());
    for (const std::string& held : {std::string("short"), std::string(33, 'k')}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << held;
        try {
            SecretBox::ForKeyFile(file);
            ADD_FAILURE() << held.size() << " bytes taken as a key";
        } catch (const tbx::secret::SecretError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(file.string()), std::string::npos) << text;
            EXPECT_NE(text.find("is damaged"), std::string::npos) << text;
        }
        EXPECT_EQ(fs::file_size(file), held.size());
    }
    // The load's message says why the passwords were left empty.
    tbx::secret::ForeignKeyNotice notice;
    notice.NoteKeyFault("The key file k is damaged.");
    EXPECT_TRUE(notice.Seen());
    EXPECT_NE(notice.Message().find("The key file k is damaged."), std::string::npos);
    EXPECT_EQ(notice.Message().find("another user"), std::string::npos);
}

// The empty file a first run killed between making and writing its key left holds no key: a
// new one takes its place, in a folder only the user may enter (also one the settings store
// made before with wider permissions), with no temporary left beside.
TEST_F(SecretBoxTest, AnEmptyKeyFileIsReplacedByANewKey) {
    const auto file = KeyFile("c");
    fs::create_directories(file.parent_path());
    fs::permissions(file.parent_path(), fs::perms(0755));
    std::ofstream(file).close();
    const std::string sealed = SecretBox::ForKeyFile(file).SealText("Quillet");
    EXPECT_EQ(fs::file_size(file), tbx::secret::kKeySize);
    EXPECT_EQ(SecretBox::ForKeyFile(file).OpenText(sealed).value, "Quillet");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);

    const auto made = KeyFile("d");
    SecretBox::ForKeyFile(made);
    for (const fs::path& folder : {file.parent_path(), made.parent_path()}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

// Processes that start at once with no key file agree on one key: none reads half of another's.
TEST_F(SecretBoxTest, ProcessesMakingTheKeyAtOnceAgreeOnOne) {
    constexpr int kProcesses = 8;
    const auto file = KeyFile("e");
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                const std::string sealed = SecretBox::ForKeyFile(file).SealText("Quillet");
                std::ofstream(dir_ / ("sealed" + std::to_string(i))) << sealed;
                ::_exit(0);
            } catch (...) {
                ::_exit(1);
            }
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto box = SecretBox::ForKeyFile(file);
    for (int i = 0; i < kProcesses; ++i) {
        std::string sealed;
        std::ifstream(dir_ / ("sealed" + std::to_string(i))) >> sealed;
        EXPECT_EQ(box.OpenText(sealed).value, "Quillet") << i;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(SecretBoxTest, TextFormSealsWithAFreshNonceAndOpens) {
    const auto box = SecretBox::ForKeyFile(KeyFile("a"));
    const std::string one = box.SealText("Quillet");
    const std::string two = box.SealText("Quillet");
    EXPECT_TRUE(one.starts_with("SEALED1:"));
    EXPECT_EQ(one.find("Quillet"), std::string::npos);
    EXPECT_NE(one, two); // no fixed keystream
    const auto opened = box.OpenText(one);
    EXPECT_EQ(opened.value, "Quillet");
    EXPECT_EQ(opened.form, StoredForm::Sealed);
    // Text without the marker is an old plain value.
    const auto plain = box.OpenText("Plover");
    EXPECT_EQ(plain.value, "Plover");
    EXPECT_EQ(plain.form, StoredForm::Plain);
}

TEST_F(SecretBoxTest, ValuesOfAnotherKeyOpenEmptyAndAreNoticedOnce) {
    const auto mine = SecretBox::ForKeyFile(KeyFile("a"));
    const auto theirs = SecretBox::ForKeyFile(KeyFile("b"));
    tbx::secret::ForeignKeyNotice notice;
    for (const std::string& stored : {theirs.SealText("x1"), theirs.SealText("x2")}) {
        const auto opened = mine.OpenText(stored);
        EXPECT_EQ(opened.value, "");
        EXPECT_EQ(opened.form, StoredForm::ForeignKey);
        notice.Note(opened);
    }
    const auto field = mine.OpenField(theirs.SealField("x3"));
    EXPECT_EQ(field.value, "");
    notice.Note(field);
    EXPECT_EQ(notice.Message(),
              "Stored passwords protected under another user's key were left empty.");
    // Broken base64 or a cut field are not garbage either.
    EXPECT_EQ(mine.OpenText("SEALED1:###").form, StoredForm::ForeignKey);
    auto cut = mine.SealField("abc");
    EXPECT_EQ(mine.OpenField(std::span(cut).first(40)).form, StoredForm::ForeignKey);
    EXPECT_EQ(tbx::secret::ForeignKeyNotice().Message(), "");
}

TEST_F(SecretBoxTest, FieldFormIsSeventySixBytesWithTheMarker) {
    const auto box = SecretBox::ForKeyFile(KeyFile("a"));
    const auto field = box.SealField("Quillet");
    ASSERT_EQ(field.size(), 76u);
    EXPECT_EQ(field[0], 0x00);
    EXPECT_EQ(field[1], 0x53);
    EXPECT_EQ(field[2], 0x4C);
    EXPECT_EQ(field[3], 0x31);
    EXPECT_TRUE(SecretBox::IsSealedField(std::span(field).first(32)));
    EXPECT_EQ(
        std::search(field.begin(), field.end(), std::begin("Quillet"), std::begin("Quillet") + 7),
        field.end());
    EXPECT_EQ(box.OpenField(field).value, "Quillet");
    // A text of 32 characters or more keeps 31.
    const std::string longText(40, 'p');
    EXPECT_EQ(box.OpenField(box.SealField(longText)).value, std::string(31, 'p'));
}

TEST_F(SecretBoxTest, OldPlainFieldReadsAsItStands) {
    const auto box = SecretBox::ForKeyFile(KeyFile("a"));
    std::array<uint8_t, 32> field{};
    std::memcpy(field.data(), "Plover", 6);
    EXPECT_FALSE(SecretBox::IsSealedField(field));
    const auto opened = box.OpenField(field);
    EXPECT_EQ(opened.value, "Plover");
    EXPECT_EQ(opened.form, StoredForm::Plain);
    // A full plain field without a NUL keeps 31 characters.
    field.fill('q');
    EXPECT_EQ(box.OpenField(field).value, std::string(31, 'q'));
    // An empty field (all zero) is plain and empty, not sealed.
    field.fill(0);
    EXPECT_FALSE(SecretBox::IsSealedField(field));
    EXPECT_EQ(box.OpenField(field).value, "");
}

} // namespace

namespace {

// A text wiped leaves none of its bytes in its buffer; a process that read a key leaves no
// core dump.
TEST_F(SecretBoxTest, WipedTextsAndAGuardedProcessKeepNoPasswords) {
    std::string text = "a password longer than the next";
    text = "Tr0ub4dor&3";
    const char* bytes = text.data();
    const size_t room = text.capacity();
    tbx::secret::WipeText(text);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(text.data(), bytes);
    EXPECT_EQ(std::string_view(bytes, room), std::string(room, '\0'));

    SecretBox::ForKeyFile(KeyFile("g"));
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE), 0);
}

} // namespace
