/*
 * Exercises Store through its public calls on a real file in a new temporary folder for each test.
 * Many tests write through the fixture's store and read back through a second Store on the same
 * path, so the answer has to come from the file and not from the writing object's memory. The
 * batch test also hangs a hook into the writing code to count file replacements. The last two
 * tests choose the user's store through environment variables, which belong to the whole process,
 * so they set them back before the test ends.
 */
#include "tbx/settings/store.h"

#include "durable_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tbx::settings {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// The order of the members matters: the folder is made first, the path is built from it, and the
// store gets the path. Destruction runs backwards, so the folder goes last. Nothing here creates
// the file, so a test starts without one.
class StoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir / "settings.store";
    Store store{file};
};

// Keeps the order of the values, so a comparison with a list checks the order as well as the
// names.
std::vector<std::string> names(const std::vector<NamedValue>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const NamedValue& v : values) {
        out.push_back(v.name);
    }
    return out;
}

TEST_F(StoreTest, CreateKeyTellsNewlyCreatedOnceAndPathsIgnoreCase) {
    const std::string event = "AppEvents\\Schemes\\Apps\\Rillway\\Test Started\\.Current";
    EXPECT_FALSE(store.openKey(Root::CurrentUser, event));
    auto first = store.createKey(Root::CurrentUser, event);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->second);
    // The same path in other letter case finds the key made above, so the second half of the
    // answer is now false.
    auto second = store.createKey(Root::CurrentUser,
                                  "appevents\\SCHEMES\\apps\\rillway\\test started\\.CURRENT");
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->second);

    ASSERT_TRUE(store.setDefault(first->first, "/snap/Miscellaneous/Start.wav"));
    auto key = store.openKey(Root::CurrentUser,
                             "AppEvents\\Schemes\\Apps\\Rillway\\Test Started\\.current");
    ASSERT_TRUE(key);
    auto def = store.queryDefault(*key, 260);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->first, ValueType::String);
    EXPECT_EQ(def->second, "/snap/Miscellaneous/Start.wav");
    EXPECT_FALSE(store.openKey(Root::ClassesRoot, event)) << "the roots are separate";
    // The parent is asked for in lower case, yet the subkey comes back as first spelled, not as in
    // the later createKey. Only direct children are listed: ".Current" lies one level deeper.
    EXPECT_EQ(store.subKeyNames(Key{Root::CurrentUser, "appevents\\schemes\\apps\\rillway"}),
              (std::vector<std::string>{"Test Started"}));
}

TEST_F(StoreTest, QueryDefaultNeedsRoomForTheTextAndItsNul) {
    const Key key{Root::CurrentUser, "Sounds"};
    // The limit counts the closing NUL: 259 characters need 260 bytes and just fit, while 260
    // characters need 261 and are refused.
    ASSERT_TRUE(store.setDefault(key, std::string(259, 'p')));
    EXPECT_TRUE(store.queryDefault(key, 260));
    ASSERT_TRUE(store.setDefault(key, std::string(260, 'p')));
    EXPECT_FALSE(store.queryDefault(key, 260));
    ASSERT_TRUE(store.setValue(key, "", int32_t{0x01020304}));
    auto number = store.queryDefault(key, 260);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->first, ValueType::Int32);
    // A number comes back as its four bytes, lowest first: 0x01020304 gives 04 03 02 01.
    EXPECT_EQ(number->second, std::string("\x04\x03\x02\x01", 4));
    EXPECT_FALSE(store.queryDefault(Key{Root::CurrentUser, "Nowhere"}, 260));
}

TEST_F(StoreTest, ValuesKeepTheirTypeAndTheOrderOfFirstWriting) {
    const Key key{Root::CurrentUser, "Software\\BrannockSystems\\Rillwy\\GENERAL"};
    // Bytes that a text format could mangle: a zero, a line end, a percent sign, a quote and
    // values above 0x7F.
    const Bytes blob{0x00, 0xFF, '\r', '\n', '%', '"', 0x80};
    ASSERT_TRUE(store.setValue(key, "Directory", std::string("/home/x y\\z\"%[]\xE9")));
    ASSERT_TRUE(store.setValue(key, "Marquee", int32_t{-1}));
    ASSERT_TRUE(store.setValue(key, "Blob", blob));
    // Names ignore case, so this replaces the text of "Directory"; the entry keeps its first place
    // and its first spelling.
    ASSERT_TRUE(store.setValue(key, "directory", std::string("/again")));
    EXPECT_EQ(names(store.values(key)), (std::vector<std::string>{"Directory", "Marquee", "Blob"}));

    Store reopened(file); // a second object reads what the first wrote
    EXPECT_EQ(reopened.getValue(key, "DIRECTORY"), Value(std::string("/again")));
    EXPECT_EQ(reopened.getValue(key, "marquee"), Value(int32_t{-1}));
    EXPECT_EQ(reopened.getValue(key, "blob"), Value(blob));
    EXPECT_EQ(typeOf(*reopened.getValue(key, "blob")), ValueType::Binary);

    ASSERT_TRUE(reopened.deleteValue(key, "marquee"));
    EXPECT_FALSE(reopened.deleteValue(key, "marquee"));
    // The deletion went through the other object, and this one has to notice it.
    EXPECT_EQ(names(store.values(key)), (std::vector<std::string>{"Directory", "Blob"}));
}

TEST_F(StoreTest, OddNamesSurviveTheFile) {
    // A backslash is left out here because it separates the segments of a path; the value name
    // below may contain one. "%20" and "%41" are plain text and must not come back as a space and
    // an "A".
    const std::string segment = "a b%20[x]\"=@;\xE9\t";
    const Key key{Root::ClassesRoot, "CLSID\\" + segment};
    ASSERT_TRUE(store.setValue(key, "name \\ with \"all\" = %41", std::string("line1\nline2")));
    ASSERT_TRUE(store.setDefault(key, ""));
    Store reopened(file);
    EXPECT_EQ(reopened.subKeyNames(Key{Root::ClassesRoot, "CLSID"}),
              (std::vector<std::string>{segment}));
    EXPECT_EQ(reopened.getValue(key, "name \\ with \"all\" = %41"),
              Value(std::string("line1\nline2")));
    EXPECT_EQ(reopened.getValue(key, ""), Value(std::string()));
}

TEST_F(StoreTest, DeleteKeyRefusesSubkeysAndDeleteTreeTakesThemAll) {
    const std::string clsid = "CLSID\\{11111111-2222-3333-4444-555555555555}";
    // Writing a value creates the missing keys on its path, so the class key now exists with a
    // subkey and no createKey call for it.
    ASSERT_TRUE(store.setValue(Key{Root::ClassesRoot, clsid + "\\InprocServer32"}, "ThreadingModel",
                               std::string("Apartment")));
    ASSERT_TRUE(store.createKey(Root::ClassesRoot, clsid + "\\Programmable"));
    const Key top{Root::ClassesRoot, clsid};
    // Two subkeys stand below at this point, and deleteKey takes a key only when it has none.
    EXPECT_FALSE(store.deleteKey(top));
    EXPECT_TRUE(store.deleteKey(Key{Root::ClassesRoot, clsid + "\\programmable"}));
    EXPECT_TRUE(store.deleteTree(top));
    EXPECT_FALSE(store.openKey(Root::ClassesRoot, clsid + "\\InprocServer32"));
    // The tree goes from the named key downwards; its parent stays.
    EXPECT_TRUE(store.openKey(Root::ClassesRoot, "CLSID"));
    EXPECT_FALSE(store.deleteTree(top)) << "nothing left to delete";
    EXPECT_FALSE(store.deleteTree(Key{Root::ClassesRoot, ""})) << "a root stays";
}

// The hook receives nothing but the stage, so the count has to live outside it.
int g_renames = 0;
void countRenames(detail::WriteStage stage) {
    g_renames += stage == detail::WriteStage::BeforeRename ? 1 : 0;
}

TEST_F(StoreTest, ABatchReplacesASubtreeInOneWrite) {
    // The old tree holds a subkey "Stale" that the batch doesn't write again, so its absence
    // afterwards shows that the deletion took place.
    const Key clsid{Root::ClassesRoot, "CLSID\\{AAAAAAAA-0000-0000-0000-000000000001}"};
    const Key server{clsid.root, clsid.path + "\\InprocServer32"};
    ASSERT_TRUE(store.setValue(Key{clsid.root, clsid.path + "\\Stale"}, "x", int32_t{1}));
    ASSERT_TRUE(store.setValue(server, "", std::string("/old/lib.so")));

    // Reset only now, since the two preparing writes replace the file as well.
    g_renames = 0;
    detail::setWriteHook(countRenames);
    // Operations apply in the order they were added: a deleteTree at the end would take the new
    // values with it. The result is kept in a variable so that the hook is removed before
    // ASSERT_TRUE can leave the test; otherwise it would stay set for later tests.
    const bool applied =
        store.apply(Batch()
                        .deleteTree(clsid)
                        .setValue(clsid, "", std::string("Calculator Class"))
                        .setValue(server, "", std::string("/new/lib.so"))
                        .setValue(server, "ThreadingModel", std::string("Apartment"))
                        .createKey(Key{clsid.root, clsid.path + "\\Programmable"}));
    detail::setWriteHook(nullptr);
    ASSERT_TRUE(applied);
    EXPECT_EQ(g_renames, 1);

    Store reader(file);
    EXPECT_EQ(reader.subKeyNames(clsid),
              (std::vector<std::string>{"InprocServer32", "Programmable"}));
    EXPECT_EQ(names(reader.values(server)), (std::vector<std::string>{"", "ThreadingModel"}));
    EXPECT_EQ(reader.getValue(server, ""), Value(std::string("/new/lib.so")));
    EXPECT_FALSE(store.apply(Batch().deleteTree(Key{Root::ClassesRoot, "Nothing"})))
        << "a batch that changes nothing writes nothing";
}

TEST_F(StoreTest, SeesChangesOfOtherWriters) {
    const Key key{Root::CurrentUser, "Software\\X"};
    // Both objects exist before the first write, so neither can rely on what it read when it was
    // built.
    Store other(file);
    ASSERT_TRUE(store.setValue(key, "n", int32_t{1}));
    EXPECT_EQ(other.getValue(key, "n"), Value(int32_t{1}));
    ASSERT_TRUE(other.setValue(key, "n", int32_t{2}));
    // This write must start from the file's present content; from an older state it would drop
    // "n".
    ASSERT_TRUE(other.setValue(key, "m", int32_t{3}));
    EXPECT_EQ(store.getValue(key, "n"), Value(int32_t{2}));
    EXPECT_EQ(names(store.values(key)), (std::vector<std::string>{"n", "m"}));
}

TEST_F(StoreTest, AStoreReachedThroughASymbolicLinkStaysLinked) {
    std::filesystem::create_directory(dir / "dotfiles");
    const auto real = dir / "dotfiles" / "settings.store";
    const auto link = dir / "linked.store";
    const Key key{Root::CurrentUser, "Software\\X"};
    ASSERT_TRUE(Store(real).setValue(key, "a", int32_t{1}));
    std::filesystem::create_symlink(real, link);
    // A rename onto the link's own path would put a plain file in place of the link, so the write
    // has to land on the target. Finding both "a" and "b" through the real path shows that it did.
    ASSERT_TRUE(Store(link).setValue(key, "b", int32_t{2}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(names(Store(real).values(key)), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreTest, AFileItCannotUnderstandIsLeftAlone) {
    const std::string foreign = "not a settings store\n";
    writeBytes(file, foreign);
    const Key key{Root::CurrentUser, "Software\\X"};
    EXPECT_FALSE(store.getValue(key, "n"));
    // Writing would replace content the store can't parse, so the call fails and the bytes stay as
    // they were.
    EXPECT_FALSE(store.setValue(key, "n", int32_t{1}));
    EXPECT_FALSE(store.createKey(Root::CurrentUser, "Software\\Y"));
    EXPECT_EQ(readBytes(file), foreign);
}

TEST_F(StoreTest, UserStoreFollowsTheConfigurationDirectory) {
    const char* home = std::getenv("HOME");
    // Copied, because the setenv calls below may invalidate the pointer from getenv.
    const std::string savedHome = home != nullptr ? home : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(Store::userStorePath(), dir / "BrannockSystems" / "settings.store");
    EXPECT_EQ(Store::user().file(), Store::userStorePath());
    EXPECT_EQ(&Store::user(), &Store::user());
    ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    // A relative XDG_CONFIG_HOME is ignored, and the path falls back to ".config" under HOME.
    EXPECT_EQ(Store::userStorePath(), dir / ".config" / "BrannockSystems" / "settings.store");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", savedHome.c_str(), 1);
}

// The user's store shares its folder with the key that seals passwords: the folder is the
// user's alone, also when it was there before with wider permissions.
TEST_F(StoreTest, UserStoreFolderIsTheUsersAlone) {
    const std::filesystem::path config = dir / "config";
    const std::filesystem::path folder = config / "BrannockSystems";
    std::filesystem::create_directories(folder);
    // Set explicitly, since the mode create_directories gives depends on the umask.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_TRUE(Store::user().setValue({Root::CurrentUser, "Software\\Lab"}, "n", int32_t{1}));
    ::unsetenv("XDG_CONFIG_HOME");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions to compare: 0755 has to have
    // become 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace
} // namespace tbx::settings
