#include "tbx/settings/profile.h"

#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace tbx::settings {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("TBX_SYSTEM_DIR", (dir / "windows").c_str(), 1); }
    void TearDown() override { ::unsetenv("TBX_SYSTEM_DIR"); }

    // A file in the test directory, named by its full path.
    std::string file(const std::string& name, const std::string& content) {
        writeBytes(dir / name, content);
        return (dir / name).string();
    }

    TempDir dir;
};

TEST_F(ProfileTest, GetIntReadsTheLeadingDecimalNumber) {
    const std::string ini = file("t.ini", "[Setup]\r\n"
                                          "trailing=  42abc\r\n"
                                          "negative=-7\r\n"
                                          "letters=abc\r\n"
                                          "empty=\r\n"
                                          "blankFirst= 1\r\n"
                                          "plus=+5\r\n"
                                          "loneMinus=-\r\n"
                                          "lf=12\n"
                                          "crcrlf=13\r\r\n"
                                          "wraps=4294967297\r\n");
    struct Case {
        const char* section;
        const char* key;
        int32_t expected;
    };
    const Case cases[] = {
        {"Setup", "trailing", 42}, {"Setup", "negative", -7},  {"Setup", "letters", 0},
        {"Setup", "empty", 0},     {"Setup", "blankFirst", 1}, {"Setup", "plus", 0},
        {"Setup", "loneMinus", 0}, {"Setup", "lf", 12},        {"Setup", "crcrlf", 13},
        {"Setup", "wraps", 1},     {"SETUP", "TRAILING", 42},  {"Setup", "missing", 99},
        {"Other", "trailing", 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profile::getInt(ini, c.section, c.key, 99), c.expected)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(profile::getInt((dir / "absent.ini").string(), "Setup", "trailing", 512), 512);
}

TEST_F(ProfileTest, GetStringTrimsAndCutsToTheBuffer) {
    const std::string longValue(10000, 'v');
    const std::string ini =
        file("t.ini", "[S]\r\nlong=" + longValue + "\r\npadded = \t a b \t\r\n" +
                          std::string("nul=ab\0cd\r\n", 11) + "cr=x\r\r\n");
    for (std::size_t size : {19U, 20U, 199U, 255U, 256U, 260U, 4095U, 9999U}) {
        EXPECT_EQ(profile::getString(ini, "s", "LONG", "", size), longValue.substr(0, size - 1));
        EXPECT_EQ(profile::getString(ini, "S", "missing", longValue, size),
                  longValue.substr(0, size - 1));
    }
    EXPECT_EQ(profile::getString(ini, "S", "padded", "", 255), "a b");
    EXPECT_EQ(profile::getString(ini, "S", "nul", "", 255), "ab");
    EXPECT_EQ(profile::getString(ini, "S", "cr", "", 255), "x");
    EXPECT_EQ(profile::getString(ini, "S", "missing", std::string_view("d\0e", 3), 255), "d");
    EXPECT_EQ(profile::getString(ini, "S", "missing", "1,1,0", 20), "1,1,0");
    EXPECT_EQ(profile::getString(ini, "S", "missing", " lead and trail \t ", 255),
              " lead and trail");
    EXPECT_EQ(profile::getString(ini, "S", "long", "", 0), "");
}

TEST_F(ProfileTest, LookUpTakesTheFirstMatchAndNoQuoteOrCommentStripping) {
    const std::string ini = file("t.ini", "key=outside\r\n"
                                          "[A]\r\n"
                                          ";key=commented\r\n"
                                          "Key=first\r\n"
                                          "KEY=second\r\n"
                                          "q=\"quoted\" ; not a comment\r\n"
                                          "eq=a=b\r\n"
                                          "[a]\r\n"
                                          "key=later section\r\n"
                                          "only=in later section\r\n");
    EXPECT_EQ(profile::getString(ini, "a", "key", "", 255), "first");
    EXPECT_EQ(profile::getString(ini, "A", "q", "", 255), "\"quoted\" ; not a comment");
    EXPECT_EQ(profile::getString(ini, "A", "eq", "", 255), "a=b");
    EXPECT_EQ(profile::getString(ini, "A", "only", "none", 255), "none");
}

TEST_F(ProfileTest, WritesKeepEveryOtherLineByteForByte) {
    const std::string before = "; settings of the lab\r\n"
                               "\r\n"
                               "[Unknown]\r\n"
                               "foreign = kept as is\n"
                               "[Setup]\r\n"
                               "Duration = 10\r\n"
                               "; note\r\n"
                               "Rate=5\r\n"
                               "\r\n"
                               "[Tail]\r\n"
                               "x=1";
    const std::string ini = file("t.ini", before);
    ASSERT_TRUE(profile::writeString(ini, "SETUP", "duration", "20"));
    ASSERT_TRUE(profile::writeString(ini, "Setup", "NewKey", "new"));
    ASSERT_TRUE(profile::writeString(ini, "tail", "y", "2"));
    ASSERT_TRUE(profile::writeInt(ini, "Fresh", "n", -3));
    EXPECT_EQ(readBytes(ini), "; settings of the lab\r\n"
                              "\r\n"
                              "[Unknown]\r\n"
                              "foreign = kept as is\n"
                              "[Setup]\r\n"
                              "Duration=20\r\n"
                              "; note\r\n"
                              "Rate=5\r\n"
                              "NewKey=new\r\n"
                              "\r\n"
                              "[Tail]\r\n"
                              "x=1\r\n"
                              "y=2\r\n"
                              "[Fresh]\r\n"
                              "n=-3\r\n");
}

TEST_F(ProfileTest, WritesOnTheEdgesOfTheFile) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"[S]", "s", "k", "v", "[S]\r\nk=v\r\n"},
        {"[S]\nk=old", "S", "K", "new", "[S]\nk=new\r\n"},
        {"[S]\nk=1\n[T]\nx=2\n", "S", "j", "3", "[S]\nk=1\nj=3\r\n[T]\nx=2\n"},
        {"; only a comment", "S", "k", "v", "; only a comment\r\n[S]\r\nk=v\r\n"},
        {"[S]\r\n[s]\r\nk=2\r\n", "S", "k", "1", "[S]\r\nk=1\r\n[s]\r\nk=2\r\n"},
        {"[ S ]\r\n k = 1 \r\n", "S", "k", " 2", "[ S ]\r\nk= 2\r\n"},
    };
    for (const Case& c : cases) {
        const std::string ini = file("edge.ini", c.before);
        ASSERT_TRUE(profile::writeString(ini, c.section, c.key, c.value)) << c.before;
        EXPECT_EQ(readBytes(ini), c.after) << c.before;
    }
}

TEST_F(ProfileTest, WritingCreatesTheFileAndKeepsItsMode) {
    const std::string ini = (dir / "new.ini").string();
    ASSERT_TRUE(profile::writeString(ini, "GENERAL", "ConnectionTimeOut(Seconds)", "30"));
    EXPECT_EQ(readBytes(ini), "[GENERAL]\r\nConnectionTimeOut(Seconds)=30\r\n");

    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
    ASSERT_TRUE(profile::writeString(ini, "GENERAL", "QueueCommands", "1"));
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file is left behind";
}

TEST_F(ProfileTest, WritingThroughASymbolicLinkKeepsTheLink) {
    std::filesystem::create_directory(dir / "real");
    writeBytes(dir / "real" / "benchkit.ini", "[Setup]\r\nLog=1\r\n");
    std::filesystem::create_symlink(dir / "real" / "benchkit.ini", dir / "link.ini");
    ASSERT_TRUE(profile::writeString((dir / "link.ini").string(), "Setup", "Log", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readBytes(dir / "real" / "benchkit.ini"), "[Setup]\r\nLog=2\r\n");
}

TEST_F(ProfileTest, ClearAndDeleteSectionsAndKeys) {
    const std::string ini = file("t.ini", "[ElanNames]\r\nElanNames=a,b,\r\n"
                                          "[ELAN a]\r\nLanType=1\r\n; keep me\r\nMtu=2\r\n\r\n"
                                          "[Other]\r\nk=v\r\n");
    ASSERT_TRUE(profile::clearSection(ini, "elan A"));
    EXPECT_EQ(readBytes(ini), "[ElanNames]\r\nElanNames=a,b,\r\n"
                              "[ELAN a]\r\n; keep me\r\n\r\n"
                              "[Other]\r\nk=v\r\n");
    // Clearing a section that is not there leaves the file as it was: no empty section.
    const std::string cleared = readBytes(ini);
    ASSERT_TRUE(profile::clearSection(ini, "Missing"));
    EXPECT_EQ(readBytes(ini), cleared);
    profile::Document doc(ini);
    ASSERT_TRUE(doc.clearSection("Missing"));
    ASSERT_TRUE(doc.save());
    EXPECT_EQ(readBytes(ini), cleared);

    ASSERT_TRUE(profile::deleteKey(ini, "elannames", "ELANNAMES"));
    ASSERT_TRUE(profile::deleteSection(ini, "ELAN A"));
    ASSERT_TRUE(profile::deleteSection(ini, "Missing"));
    EXPECT_EQ(readBytes(ini), "[ElanNames]\r\n[Other]\r\nk=v\r\n");
    EXPECT_TRUE(profile::deleteKey(ini, "Nowhere", "k")) << "deleting nothing succeeds";
}

TEST_F(ProfileTest, EnumeratesInFileOrderWithTheFirstSpelling) {
    const std::string ini =
        file("t.ini", "[Zeta]\r\nb=1\r\na=2\r\nB=3\r\n[alpha]\r\n[ZETA]\r\nc=4\r\n");
    EXPECT_EQ(profile::sectionNames(ini), (std::vector<std::string>{"Zeta", "alpha"}));
    EXPECT_EQ(profile::keyNames(ini, "zeta"), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(profile::keyNames(ini, "alpha").empty());
    EXPECT_TRUE(profile::sectionNames((dir / "absent.ini").string()).empty());
}

TEST_F(ProfileTest, RefusesTextThatWouldBreakTheFile) {
    const std::string ini = file("t.ini", "[S]\r\nk=v\r\n");
    EXPECT_FALSE(profile::writeString(ini, "S", "k", "two\r\nInjected=1"));
    EXPECT_FALSE(profile::writeString(ini, "S", "a=b", "v"));
    EXPECT_FALSE(profile::writeString(ini, "S", "", "v"));
    EXPECT_FALSE(profile::writeString(ini, "S", ";k", "v"));
    EXPECT_FALSE(profile::writeString(ini, "S]x", "k", "v"));
    EXPECT_EQ(readBytes(ini), "[S]\r\nk=v\r\n");
}

TEST_F(ProfileTest, BareNamesLieInTheSystemDirectory) {
    EXPECT_EQ(systemDirectory(), dir / "windows");
    EXPECT_EQ(profile::resolve("benchkit.ini"), dir / "windows" / "benchkit.ini");
    EXPECT_EQ(profile::resolve(".\\qrl.ini"), std::filesystem::path("./qrl.ini"));
    EXPECT_EQ(profile::resolve("/abs/x.sig"), std::filesystem::path("/abs/x.sig"));

    ASSERT_TRUE(profile::writeString("Untitled", "ELAN x", "Mtu", "1"));
    EXPECT_EQ(readBytes(dir / "windows" / "Untitled"), "[ELAN x]\r\nMtu=1\r\n");
    EXPECT_EQ(profile::getInt("untitled", "elan x", "mtu", 0), 0) << "file names keep case";
    EXPECT_EQ(profile::getInt("Untitled", "elan x", "mtu", 0), 1);
}

TEST_F(ProfileTest, RelativeNamesFollowTheCurrentDirectory) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    writeBytes(dir / "qrl.ini", "[QRL]\nreadrxonly=1\n");
    EXPECT_EQ(profile::getInt(".\\qrl.ini", "QRL", "readrxonly", 0), 1);
    std::filesystem::current_path(previous);
}

TEST_F(ProfileTest, EveryReadSeesTheNewestContent) {
    const std::string ini = file("t.ini", "[Setup]\r\nLog=1\r\n");
    EXPECT_EQ(profile::getInt(ini, "Setup", "Log", 0), 1);
    writeBytes(ini, "[Setup]\r\nLog=2\r\n"); // another writer, same size
    EXPECT_EQ(profile::getInt(ini, "Setup", "Log", 0), 2);
}

TEST_F(ProfileTest, AnUnreadableFileIsNeverOverwritten) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the super-user";
    }
    const std::string ini = file("t.ini", "[S]\r\nk=v\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0200), 0);
    EXPECT_FALSE(profile::writeString(ini, "S", "k2", "v"));
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
    EXPECT_EQ(readBytes(ini), "[S]\r\nk=v\r\n");
}

} // namespace
} // namespace tbx::settings

namespace tbx::settings {
namespace {

// A document read once gives what the key-at-a-time functions give, and its save writes the
// same bytes as the same edits made one by one.
TEST_F(ProfileTest, ADocumentReadsAndEditsAsTheProfileFunctionsDo) {
    const std::string before =
        "[Setup]\r\nDuration = 10\r\n; note\r\nName=  lab  \r\n[P 1]\r\nx=1\r\n";
    const std::string one = file("one.ini", before);
    const std::string many = file("many.ini", before);
    profile::Document doc(many);
    ASSERT_TRUE(doc.readable());
    EXPECT_EQ(doc.getInt("setup", "DURATION", 7), profile::getInt(one, "Setup", "Duration", 7));
    EXPECT_EQ(doc.getInt("Setup", "Missing", 7), 7);
    EXPECT_EQ(doc.getString("Setup", "Name", "", 3), "la");
    EXPECT_EQ(doc.getString("Setup", "Missing", "dflt  ", 255), "dflt");

    ASSERT_TRUE(profile::writeString(one, "SETUP", "duration", "20"));
    ASSERT_TRUE(profile::writeString(one, "Fresh", "k", " 5"));
    ASSERT_TRUE(profile::clearSection(one, "P 1"));
    ASSERT_TRUE(doc.writeString("SETUP", "duration", "20"));
    ASSERT_TRUE(doc.writeString("Fresh", "k", " 5"));
    ASSERT_TRUE(doc.clearSection("P 1"));
    EXPECT_FALSE(doc.writeString("Setup", "Bad", "two\nlines"));
    EXPECT_EQ(readBytes(many), before); // nothing written until the save
    EXPECT_EQ(doc.getInt("Fresh", "k", 0), 5);
    ASSERT_TRUE(doc.save());
    EXPECT_EQ(readBytes(many), readBytes(one));

    // A bare name lies in the system directory, made on the first save.
    profile::Document bare("Untitled");
    ASSERT_TRUE(bare.writeString("Setup", "a", "1"));
    ASSERT_TRUE(bare.save());
    EXPECT_EQ(readBytes(dir / "windows" / "Untitled"), "[Setup]\r\na=1\r\n");
}

// The document keeps the file section by section; its edits give the bytes of the same edits
// made key by key, whatever the file's shape.
TEST_F(ProfileTest, ADocumentSavesTheBytesOfKeyByKeyWritesOnAnyShapeOfFile) {
    const std::string shapes[] = {
        "",
        "stray line without a header",
        "key=before any section\r\n[A]\r\nx=1",
        "[A]\r\nx=1\r\n\r\n; note\r\n[b]\r\ny=2\r\n[a]\r\nx=shadowed\r\n",
        "[ A ]\nx = 1\n[B]\n",
        "[B]\r\ny=2\r\ntext\r\n[A]",
    };
    int n = 0;
    for (const std::string& before : shapes) {
        SCOPED_TRACE(before);
        const std::string one = file("one" + std::to_string(n) + ".ini", before);
        const std::string many = file("many" + std::to_string(n++) + ".ini", before);
        profile::Document doc(many);
        const auto both = [&](auto edit) {
            ASSERT_TRUE(edit(one));
            ASSERT_TRUE(edit(doc));
        };
        const auto write = [&](const char* s, const char* k, const char* v) {
            both([&](auto& target) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(target)>,
                                             profile::Document>) {
                    return target.writeString(s, k, v);
                } else {
                    return profile::writeString(target, s, k, v);
                }
            });
        };
        const auto clear = [&](const char* s) {
            both([&](auto& target) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(target)>,
                                             profile::Document>) {
                    return target.clearSection(s);
                } else {
                    return profile::clearSection(target, s);
                }
            });
        };
        write("a", "X", "9");
        write("A", "new", "n");
        write("C", "k", "3");
        clear("b");
        write("B", "y", "back");
        clear("D");
        write("D", "k", "4");
        EXPECT_EQ(doc.getString("a", "x", "", 255), profile::getString(one, "a", "x", "", 255));
        EXPECT_EQ(doc.getInt("c", "K", 0), 3);
        ASSERT_TRUE(doc.save());
        EXPECT_EQ(readBytes(many), readBytes(one));
    }
}

// Keys handed to a document together are taken as writeString takes them: the name trimmed of
// blanks, both cut at a NUL, refused with a line break before the NUL, an '=' in the name, an
// empty name or one that would read as a header or a comment; a long value is scanned whole.
TEST_F(ProfileTest, KeysHandedOverTogetherAreTakenAsWriteStringTakesThem) {
    const std::string longValue(90, 'v');
    struct Case {
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"k", "v"},
        {" k \t", " v "},
        {"k\r", "v"},
        {std::string("k\0z", 3), "v"},
        {"k", std::string("ab\0c\nd", 6)},
        {"k", "tab\there"},
        {"k", "\x0e\x1f"},
        {"k", longValue + "\n" + "tail"},
        {"k", longValue + "\r"},
        {"k", longValue + std::string("\0\n", 2)},
        {"k", "two\r\nInjected=1"},
        {"a=b", "v"},
        {"", "v"},
        {";k", "v"},
        {"[k", "v"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value);
        const std::string before = "[S]\r\nk=old\r\n";
        const std::string one = file("one" + std::to_string(n) + ".ini", before);
        const std::string many = file("many" + std::to_string(n++) + ".ini", before);
        profile::KeyLines lines;
        const bool taken = lines.add(c.key, c.value);
        ASSERT_EQ(taken, profile::writeString(one, "S", c.key, c.value));
        EXPECT_EQ(lines.size(), taken ? 1u : 0u);
        profile::Document doc(many);
        ASSERT_TRUE(doc.writeKeys("S", lines));
        ASSERT_TRUE(doc.save());
        EXPECT_EQ(readBytes(many), readBytes(one));
    }
    profile::Document doc(file("t.ini", "[S]\r\nk=v\r\n"));
    profile::KeyLines lines;
    ASSERT_TRUE(lines.add("k", "w"));
    EXPECT_FALSE(doc.writeKeys("S]x", lines));
    EXPECT_FALSE(doc.replaceKeys("S\nx", lines));
}

// A document names its sections in file order as the file spells them, each header once, a
// name repeated in another case again.
TEST_F(ProfileTest, ADocumentVisitsEachHeadersName) {
    profile::Document doc(
        file("t.ini", "k=v\r\n[A]\r\nx=1\r\n[ b ]\r\n;[c]\r\n v=[d]\r\n[a]\r\n[]"));
    ASSERT_TRUE(doc.writeString("New", "k", "1"));
    std::vector<std::string> names;
    doc.forEachSectionName([&](std::string_view name) { names.emplace_back(name); });
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "a", "", "New"}));
}

} // namespace
} // namespace tbx::settings
