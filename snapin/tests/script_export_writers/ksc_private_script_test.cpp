// A script that names PPP user names and passwords is readable by its owner alone.
#include "ksc_export_fixture.h"

#include <sys/stat.h>

namespace wickmere_test {
namespace {

constexpr mode_t kShared = 0644;
constexpr mode_t kOwnerOnly = 0600;

class KscPrivateScript : public KscExportTest {
public:
    mode_t ScriptMode() const {
        struct stat info {};
        EXPECT_EQ(::stat(dialogs_.path.c_str(), &info), 0);
        return info.st_mode & 0777;
    }
};

TEST_F(KscPrivateScript, PppTextsMakeTheScriptOwnerOnly) {
    struct Case {
        const char* what;
        uint16_t ownMethod;
        uint16_t peerMethod;
        bool active;
        mode_t mode;
    };
    const Case cases[] = {
        {"own PAP", 32, 0, true, kOwnerOnly},
        {"peer CHAP", 0, 16, true, kOwnerOnly},
        {"no authentication", 0, 0, true, kShared},
        {"an inactive port", 32, 32, false, kShared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Demo();
        wickmere::CPortData& pos = Port(1, 0, 7);
        pos.engine.portType = kFlowPortPos;
        pos.engine.medium.pos.encapsulation = 33;
        FlowPppSettings& ppp = pos.engine.medium.pos.ppp;
        ppp.ownAuthentication = c.ownMethod;
        ppp.peerAuthentication = c.peerMethod;
        std::strcpy(ppp.ownUserName, "tarn");
        std::strcpy(ppp.ownPassword, "s3cret-own");
        std::strcpy(ppp.peerPassword, "s3cret-peer");
        Object().GetSetup().Ports().state.back() = c.active ? 1 : 0;
        // The script replaces a file others could read.
        std::ofstream(dialogs_.path) << "old";
        ASSERT_EQ(::chmod(dialogs_.path.c_str(), kShared), 0);
        Export();
        ASSERT_EQ(Boxes().back(), "File Saved " + dialogs_.path);
        EXPECT_EQ(ScriptMode(), c.mode);
        for (const auto& box : Boxes())
            EXPECT_EQ(box.find("s3cret"), std::string::npos) << box;
    }
}

} // namespace
} // namespace wickmere_test
