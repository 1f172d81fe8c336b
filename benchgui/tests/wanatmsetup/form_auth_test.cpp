// The PPP authentication dialog, opened from the WAN port dialog's own button: the methods'
// option words, the visibility rules and the 32-byte names and passwords.
#include "wanatmsetup/wan_subdialog_fixture.h"

#include "benchgui/wanatmsetup/form_auth.h"

#include <array>
#include <cstring>

namespace benchgui {
namespace {

using tbxui::ControlId;
using tbxui::ControlSet;
using testing::WanSubDialogTest;

// Adds nothing to the shared fixture; the type of its own gives these tests their suite name.
class AuthDialog : public WanSubDialogTest {};

TEST_F(AuthDialog, AuthenticationMethodsSetTheOptionWords) {
    // The incoming method sets its bit in wish and must, the outgoing one sets its bit in can; PAP
    // is 0x20, CHAP is 0x10, and 0x81 is present in wish and can throughout. For CHAP/PAP that
    // gives wish 0x81 + 0x10 = 0x91, must 0x10 and can 0x81 + 0x20 = 0xA1.
    struct Case {
        const char* incoming;
        const char* outgoing;
        uint16_t wish, must, can;
    } cases[] = {
        {"PAP", "None", 0xA1, 0x20, 0x81},
        {"CHAP", "PAP", 0x91, 0x10, 0xA1},
        {"None", "CHAP", 0x81, 0x00, 0x91},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.incoming) + "/" + k.outgoing);
        open(true, {});
        through<FormAuth>(IDC_WAN_COMMANDAUTHENTICATE, [&k](FormAuth& f) {
            ControlSet& c = f.controls();
            // The entries are looked up by their text, so the table does not depend on the order
            // of the lists.
            c.userSelect(IDC_AUTH_COMBOAUTHEN, c.findExact(IDC_AUTH_COMBOAUTHEN, k.incoming));
            c.userSelect(IDC_AUTH_COMBOOUTGOINAUTHEN,
                         c.findExact(IDC_AUTH_COMBOOUTGOINAUTHEN, k.outgoing));
            // Clicked in the PAP/None case too: the algorithm is stored whether or not a CHAP
            // method is chosen.
            c.userClick(IDC_AUTH_OPTIONMD5);
            c.userClick(IDC_AUTH_OK);
        });
        const PPPParamCfg& p = data.WorkFrameRelay.PPPPaCfg;
        EXPECT_EQ(p.uipppWeWish, k.wish);
        EXPECT_EQ(p.uipppWeMust, k.must);
        EXPECT_EQ(p.uipppWeCan, k.can);
        EXPECT_EQ(p.ucpppCHAPAlgo, kPppChapMd5);
        EXPECT_EQ(data.DialogAccepted, kFalse) << "only the WAN dialog's OK accepts";
    }
}

TEST_F(AuthDialog, AnUnknownIncomingWordLoadsAsNoneAndHidesTheRows) {
    SCFrameRelay record{};
    // 0x30 holds the PAP and the CHAP bit together, which matches no single method. The can word
    // 0x81 has neither bit, so the outgoing side loads as None too and the rows of both sides
    // start hidden.
    record.PPPPaCfg.uipppWeMust = 0x30;
    record.PPPPaCfg.uipppWeCan = 0x81;
    record.PPPPaCfg.ucpppCHAPAlgo = 9;
    // Five bytes take the terminating zero along with the four letters.
    std::memcpy(record.PPPPaCfg.ucpppPeerID, "peer", 5);
    open(false, record);
    through<FormAuth>(IDC_WAN_COMMANDAUTHENTICATE, [](FormAuth& f) {
        ControlSet& c = f.controls();
        EXPECT_EQ(f.caption(), "Authentication Setup  -  (01,03,01)  ( Lambda-600 )");
        EXPECT_EQ(c.selection(IDC_AUTH_COMBOAUTHEN), 0);
        EXPECT_FALSE(c.isVisible(IDC_AUTH_OPTIONMS));
        EXPECT_FALSE(c.isVisible(IDC_AUTH_TEXTINCOMINGUSERID));
        EXPECT_FALSE(c.isVisible(IDC_AUTH_TEXTOUTGOINGPASSWORD));
        EXPECT_TRUE(c.state(IDC_AUTH_TEXTINCOMINGPASSWORD).password);
        // Algorithm 9 is unknown as well and falls back to the MS option, which OK then stores in
        // place of the 9.
        EXPECT_EQ(c.check(IDC_AUTH_OPTIONMS), 1);
        // Entry 2 of the outgoing list brings up the algorithm options along with the user ID row;
        // entry 1 takes the options away again.
        c.userSelect(IDC_AUTH_COMBOOUTGOINAUTHEN, 2);
        EXPECT_TRUE(c.isVisible(IDC_AUTH_OPTIONMD5));
        EXPECT_TRUE(c.isVisible(IDC_AUTH_TEXTOUTGOINGUSERID));
        c.userSelect(IDC_AUTH_COMBOOUTGOINAUTHEN, 1);
        EXPECT_FALSE(c.isVisible(IDC_AUTH_OPTIONMD5));
        c.userSelect(IDC_AUTH_COMBOOUTGOINAUTHEN, 0);
        c.userClick(IDC_AUTH_OK); // hidden boxes are stored as well
    });
    const PPPParamCfg& p = data.WorkFrameRelay.PPPPaCfg;
    // The unknown word is not kept: the list showed None, so OK replaces 0x30 by 0 and leaves wish
    // at its base value 0x81.
    EXPECT_EQ(p.uipppWeMust, 0);
    EXPECT_EQ(p.uipppWeWish, 0x81);
    EXPECT_EQ(p.ucpppCHAPAlgo, kPppChapMs);
    EXPECT_STREQ(reinterpret_cast<const char*>(p.ucpppPeerID), "peer");
}

// However the form closes, the passwords typed into it are gone from its boxes.
TEST_F(AuthDialog, ClosingWipesThePasswordBoxes) {
    for (const ControlId button : {IDC_AUTH_OK, IDC_AUTH_CANCEL}) {
        open(true, {});
        through<FormAuth>(IDC_WAN_COMMANDAUTHENTICATE, [button](FormAuth& f) {
            ControlSet& c = f.controls();
            c.userSelect(IDC_AUTH_COMBOAUTHEN, c.findExact(IDC_AUTH_COMBOAUTHEN, "PAP"));
            c.userType(IDC_AUTH_TEXTINCOMINGPASSWORD, "Tr0ub4dor");
            c.userClick(button);
            // The boxes are read inside the callback, right after the click that closed the form,
            // while its controls can still be reached.
            EXPECT_EQ(c.text(IDC_AUTH_TEXTINCOMINGPASSWORD), "");
            EXPECT_EQ(c.text(IDC_AUTH_TEXTOUTGOINGPASSWORD), "");
        });
        // The wipe must come after the store: on OK the working copy holds the password although
        // the box is already empty.
        if (button == IDC_AUTH_OK) {
            EXPECT_STREQ(reinterpret_cast<const char*>(data.WorkFrameRelay.PPPPaCfg.ucpppPeerPW),
                         "Tr0ub4dor");
        }
    }
}

TEST_F(AuthDialog, NamesAndPasswordsTakeAtMost32Bytes) {
    open(true, {});
    // The name is eight bytes too long and must be cut; the password has exactly 32 characters and
    // fills its field with no room for a terminating zero.
    const std::string id40(40, 'i');
    const std::string pw32 = "0123456789abcdefghijklmnopqrstuv";
    through<FormAuth>(IDC_WAN_COMMANDAUTHENTICATE, [&](FormAuth& f) {
        ControlSet& c = f.controls();
        c.userSelect(IDC_AUTH_COMBOAUTHEN, 1);
        c.userSelect(IDC_AUTH_COMBOOUTGOINAUTHEN, 1);
        c.userType(IDC_AUTH_TEXTINCOMINGUSERID, id40);
        c.userType(IDC_AUTH_TEXTOUTGOINGPASSWORD, pw32);
        c.userClick(IDC_AUTH_OK);
    });
    // A reference into the working copy, so the checks at the end of the test see whatever the
    // second pass left there.
    const PPPParamCfg& p = data.WorkFrameRelay.PPPPaCfg;
    // The length is given explicitly because a full field has no terminator; reading it as a C
    // string would run into the next field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.ucpppPeerID), 32), id40.substr(0, 32));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.ucpppOurPW), 32), pw32);
    EXPECT_EQ(p.ucpppPeerIPAddr[0], 0) << "the field behind the password is untouched";
    // The second opening loads the full fields back, which shows that reading stops at 32 bytes as
    // well.
    through<FormAuth>(IDC_WAN_COMMANDAUTHENTICATE, [&](FormAuth& f) {
        ControlSet& c = f.controls();
        EXPECT_EQ(c.text(IDC_AUTH_TEXTINCOMINGUSERID), id40.substr(0, 32));
        EXPECT_EQ(c.text(IDC_AUTH_TEXTOUTGOINGPASSWORD), pw32);
        c.userType(IDC_AUTH_TEXTOUTGOINGPASSWORD, "changed");
        c.userSelect(IDC_AUTH_COMBOAUTHEN, 2);
        EXPECT_TRUE(c.userEscape());
    });
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.ucpppOurPW), 32), pw32);
    // Still the PAP bit from the first pass; the CHAP choice, 0x10, was dropped by Escape along
    // with the changed password.
    EXPECT_EQ(p.uipppWeMust, 0x20);
}

} // namespace
} // namespace benchgui
