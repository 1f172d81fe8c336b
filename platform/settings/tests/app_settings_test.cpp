/*
 * Saves settings through the free functions and through AppProfile, then reads them back from a
 * store file in a temporary directory. The test's own store is passed to the calls, so a value
 * written by one is seen by the next, and each test starts with a new fixture. The checks cover
 * the order of answers, names given in another case, absent against empty values, and what is
 * still there when a second Store opens the same file.
 */
#include "tbx/settings/app_settings.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

namespace tbx::settings {
namespace {

using testing::TempDir;

// The order of the members matters: the store's path is built from `dir`, so `dir` must be
// constructed first, and it is destroyed last.
class AppSettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    Store store{dir / "settings.store"};
};

TEST_F(AppSettingsTest, GetAllSettingsAnswersTheOrderOfWriting) {
    // Twelve entries bring in two-digit numbers. Sorted as text, Connection10 would come second;
    // it stands at index 9 only if the order of writing is kept.
    for (int n = 1; n <= 12; ++n) {
        saveSetting("Benchwise", "Connections", "Connection" + std::to_string(n),
                    "1 IP 10.0.0." + std::to_string(n) + " Port 16385    ", store);
    }
    const auto pairs = getAllSettings("Benchwise", "connections", store);
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 12U);
    for (std::size_t i = 0; i < pairs->size(); ++i) {
        EXPECT_EQ((*pairs)[i].first, "Connection" + std::to_string(i + 1));
    }
    EXPECT_EQ((*pairs)[9].second, "1 IP 10.0.0.10 Port 16385    ") << "Connection10 after 9";
}

TEST_F(AppSettingsTest, DefFilesAreReadBackByPosition) {
    // The empty text at position 3 must still be listed as a pair. If it were dropped,
    // LastResultsPath would move from index 4 to 3 and a reader by position would take the wrong
    // entry.
    const std::pair<const char*, const char*> written[] = {{"Use", "True"},
                                                           {"DefConfigPath", "/cfg"},
                                                           {"DefResultsPath", "/res"},
                                                           {"LastConfigPath", ""},
                                                           {"LastResultsPath", "/last"}};
    for (const auto& [key, text] : written) {
        saveSetting("Benchwise", "DefFiles", key, text, store);
    }
    const auto pairs = getAllSettings("Benchwise", "DefFiles", store);
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*pairs)[i].first, written[i].first);
        EXPECT_EQ((*pairs)[i].second, written[i].second);
    }
}

TEST_F(AppSettingsTest, MissingOrEmptySectionsAndDeletion) {
    EXPECT_FALSE(getAllSettings("Benchwise", "Connections", store));
    EXPECT_EQ(getSetting("Benchwise", "ConfirmConnect", "ConfirmConnect", "1", store), "1");
    saveSetting("Benchwise", "ConfirmConnect", "ConfirmConnect", "0", store);
    // The default "1" differs from the stored "0", so the answer proves that the value was found
    // although all three names are in another case.
    EXPECT_EQ(getSetting("benchwise", "confirmconnect", "CONFIRMCONNECT", "1", store), "0");

    deleteSetting("Benchwise", "ConfirmConnect", store);
    EXPECT_FALSE(getAllSettings("Benchwise", "ConfirmConnect", store));
    // Caught by hand rather than with EXPECT_THROW, because the code inside the exception is
    // checked too.
    try {
        deleteSetting("Benchwise", "ConfirmConnect", store);
        FAIL() << "deleting a missing section must raise";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.code(), 5);
    }
    // A section that exists but holds no value answers nothing as well.
    ASSERT_TRUE(store.createKey(Root::CurrentUser, "Software\\Program Settings\\Benchwise\\Empty"));
    EXPECT_FALSE(getAllSettings("Benchwise", "Empty", store));
    EXPECT_THROW(saveSetting("Benchwise", "", "k", "v", store), SettingsError);
}

TEST_F(AppSettingsTest, AppProfileAnswersDefaultsOnlyForAbsentValues) {
    AppProfile host("Rillwy", store);
    EXPECT_EQ(host.getInt("GENERAL", "ConnectOnStart", 0), 0);
    EXPECT_EQ(host.getString("GENERAL", "Directory", "/prog"), "/prog");
    ASSERT_TRUE(host.writeInt("GENERAL", "ConnectOnStart", 1));
    ASSERT_TRUE(host.writeString("GENERAL", "Directory", ""));
    ASSERT_TRUE(host.writeInt("GENERAL", "Marquee", 0));
    EXPECT_EQ(host.getInt("general", "connectonstart", 0), 1);
    EXPECT_EQ(host.getString("GENERAL", "Directory", "/prog"), "") << "an empty text is a value";
    // The default 7 tells a stored 0 from an absent value.
    EXPECT_EQ(host.getInt("GENERAL", "Marquee", 7), 0);
    EXPECT_EQ(host.getInt("GENERAL", "Directory", 9), 9) << "a text is not a number";

    // The snap-in library's profile is the host program's key.
    AppProfile snapIn("Rillwy", store);
    ASSERT_TRUE(snapIn.writeString("Setting", "Page Seq", "0,1,2,"));
    EXPECT_EQ(host.getString("Setting", "Page Seq", ""), "0,1,2,");
    const auto key = store.openKey(Root::CurrentUser, "Software\\BrannockSystems\\Rillwy\\GENERAL");
    ASSERT_TRUE(key);
}

TEST_F(AppSettingsTest, BinaryToolbarLayoutRoundTrip) {
    AppProfile host("Rillwy", store);
    Bytes layout(3000);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // 7 is odd, so the low byte runs through all 256 values before it repeats; index 37 gives
        // 259, stored as 3.
        layout[i] = static_cast<uint8_t>(i * 7);
    }
    EXPECT_FALSE(host.getBinary("State\\2.00.00\\", "Bar0"));
    ASSERT_TRUE(host.writeBinary("State\\2.00.00\\", "Bar0", layout));
    // A second Store on the same file shows that the bytes reached the disk.
    Store second(store.file());
    AppProfile reread("Rillwy", second);
    EXPECT_EQ(reread.getBinary("state\\2.00.00", "bar0"), layout);
    EXPECT_TRUE(
        store.openKey(Root::CurrentUser, "Software\\BrannockSystems\\Rillwy\\State\\2.00.00"));
}

} // namespace
} // namespace tbx::settings
