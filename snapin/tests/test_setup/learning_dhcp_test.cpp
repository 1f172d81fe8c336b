// The Learning and DHCP pages: what they read from the set-up, what typing does, and what a
// commit stores.
#include "setup_pages_fixture.h"
#include "test_setup/dhcp_page.h"
#include "test_setup/learning_page.h"

#include <cstdlib>
#include <ctime>

namespace wickmere_test {
namespace {

using namespace wickmere;
using Learning = Opened<CTestSetupLearning>;

using LearningPage = SetupPagesTest;

// Stored mode 1 opens as kNone. fastArp is seeded with 1 although cyclicArp is 0, a pair the page
// does not show: the Rx only check stays clear, and the commit writes fastArp back as 0.
TEST_F(LearningPage, ModeNoneOpensWithResolutionDisabledAndSavesNoCycling) {
    object->GetSetup().Parameters().learning.mode = 1;
    object->GetSetup().Parameters().learning.cyclicArp = 0;
    object->GetSetup().Parameters().learning.fastArp = 1;
    Learning l(*object);
    EXPECT_EQ(l.c().selection(IDC_LEARN_OPTIONS), CTestSetupLearning::kNone);
    for (const tbxui::ControlId id :
         {IDC_LEARN_BETWEEN_LOADS, IDC_LEARN_BETWEEN_SIZES, IDC_LEARN_TX_RX, IDC_LEARN_RX_ONLY}) {
        EXPECT_FALSE(l.c().isEnabled(id)) << id;
    }
    EXPECT_EQ(l.c().check(IDC_LEARN_RX_ONLY), 0);
    EXPECT_TRUE(host->modifiedCalls.empty()); // filling its controls is no change
    ASSERT_EQ(l.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().learning.mode, 1);
    EXPECT_EQ(object->GetSetup().Parameters().learning.cyclicArp, 0);
    EXPECT_EQ(object->GetSetup().Parameters().learning.fastArp, 0);

    // The same open page is used again after its commit. No modified call has been recorded until
    // here, so a count of 1 means that neither the opening nor the commit reported one and the
    // selection did so once.
    l.c().userSelect(IDC_LEARN_OPTIONS, CTestSetupLearning::kFull);
    EXPECT_TRUE(l.c().isEnabled(IDC_LEARN_TX_RX));
    EXPECT_EQ(host->modifiedCalls.size(), 1u);
    ASSERT_EQ(l.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().learning.mode, 3);
}

// Each row opens a new page, clicks in the listed order, commits and compares what was stored.
// Either cyclic check stores cyclicArp 1, and fastArp tells them apart: 1 for Rx only, 0 for Tx
// and Rx. When both are clicked, the later click decides.
TEST_F(LearningPage, SavedValuesFromTheControls) {
    struct Case {
        const char* name;
        std::vector<tbxui::ControlId> clicks;
        const char* frameSize;
        // frequency combines the two frequency checks: frame sizes alone give 2, and loads
        // together with frame sizes give 3.
        int32_t cyclicArp, fastArp, frequency, storedSize;
    };
    // The page opens with neither cyclic check (the set-up's defaults) and "Same as flow".
    const Case cases[] = {
        {"Rx only", {IDC_LEARN_RX_ONLY}, "64", 1, 1, 0, 64},
        {"Tx and Rx", {IDC_LEARN_TX_RX}, "64", 1, 0, 0, 64},
        {"Rx only then Tx and Rx", {IDC_LEARN_RX_ONLY, IDC_LEARN_TX_RX}, "64", 1, 0, 0, 64},
        {"neither", {}, "64", 0, 0, 0, 64},
        {"both frequencies", {IDC_LEARN_BETWEEN_LOADS, IDC_LEARN_BETWEEN_SIZES}, "64", 0, 0, 3, 64},
        {"frame sizes only", {IDC_LEARN_BETWEEN_SIZES}, "64", 0, 0, 2, 64},
        {"fixed 20", {IDC_LEARN_FIXED_SIZE}, "20", 0, 0, 0, 38},
        {"fixed 70000", {IDC_LEARN_FIXED_SIZE}, "70000", 0, 0, 0, 65536},
    };
    for (const Case& c : cases) {
        // The commit of the previous row wrote into these settings, so they are put back to their
        // defaults before the next page reads them. The size is then set to 64, the value expected
        // in each row that types none.
        object->GetSetup().Parameters().learning = LearningSettings{};
        object->GetSetup().Parameters().learning.frameSize = 64;
        Learning l(*object);
        for (const tbxui::ControlId id : c.clicks) {
            l.c().userClick(id);
        }
        // Just the first click is looked at, so a new row for a fixed size must list
        // IDC_LEARN_FIXED_SIZE first or its size is never typed. The test for empty comes first
        // because the "neither" row has no clicks to index.
        const bool fixed = !c.clicks.empty() && c.clicks[0] == IDC_LEARN_FIXED_SIZE;
        if (fixed) {
            l.c().userType(IDC_LEARN_FRAME_SIZE, c.frameSize);
        }
        ASSERT_EQ(l.page.CommitToSetup(), 1) << c.name;
        const LearningSettings& s = object->GetSetup().Parameters().learning;
        EXPECT_EQ(s.cyclicArp, c.cyclicArp) << c.name;
        EXPECT_EQ(s.fastArp, c.fastArp) << c.name;
        EXPECT_EQ(s.arpFrequency, c.frequency) << c.name;
        EXPECT_EQ(s.frameSize, c.storedSize) << c.name;
        EXPECT_EQ(s.useCustomized, fixed ? 1 : 0) << c.name;
        if (fixed) {
            // A fixed size is stored twice, in frameSize and in frameLength, both after the
            // limits: 20 becomes 38 and 70000 becomes 65536 in each.
            EXPECT_EQ(s.frameLength, c.storedSize) << c.name;
        }
    }
}

TEST_F(LearningPage, TypingIsClampedAndAWaitOf11IsNotSaved) {
    Learning l(*object);
    l.c().userType(IDC_LEARN_COUNT, "99999");
    EXPECT_EQ(l.c().text(IDC_LEARN_COUNT), "32767");
    // 4294967299 is four above the largest unsigned 32-bit value. Wrapped to 32 bits it would read
    // as 3, so the expected 4294967295 shows that the number is held at the limit and not wrapped.
    l.c().userType(IDC_LEARN_RATE, "4294967299");
    EXPECT_EQ(l.c().text(IDC_LEARN_RATE), "4294967295");
    l.c().userType(IDC_LEARN_ARP_DELAY, "5000000");
    EXPECT_EQ(l.c().text(IDC_LEARN_ARP_DELAY), "4294967");
    l.c().userClick(IDC_LEARN_FIXED_SIZE);
    EXPECT_TRUE(l.c().isEnabled(IDC_LEARN_FRAME_SIZE));
    l.c().userType(IDC_LEARN_FRAME_SIZE, "12");
    // The lower limit of the size is applied on leaving the edit, not while typing, where 12 may
    // still be on its way to 128. Focus therefore has to enter the edit and move on before 38 can
    // be expected.
    l.c().userFocus(IDC_LEARN_FRAME_SIZE);
    l.c().userFocus(IDC_LEARN_WAIT);
    EXPECT_EQ(l.c().text(IDC_LEARN_FRAME_SIZE), "38");
    EXPECT_FALSE(host->modifiedCalls.empty());

    // This is a copy and not a reference, so it still holds the old values whatever the commits
    // below write.
    const LearningSettings before = object->GetSetup().Parameters().learning;
    l.c().userType(IDC_LEARN_WAIT, "11");
    // One bad field holds back the others too: the count edit already shows 32767, yet the stored
    // count stays as it was. The user is asked once.
    EXPECT_EQ(l.page.CommitToSetup(), 0);
    EXPECT_EQ(Asked().size(), 1u);
    EXPECT_EQ(object->GetSetup().Parameters().learning.preLearningDelay, before.preLearningDelay);
    EXPECT_EQ(object->GetSetup().Parameters().learning.count, before.count);
    // The refused commit leaves the typed values in the controls, so correcting the wait alone is
    // enough for the next commit to store them all.
    l.c().userType(IDC_LEARN_WAIT, "10");
    ASSERT_EQ(l.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().learning.count, 32767);
    EXPECT_EQ(object->GetSetup().Parameters().learning.delta, 4294967295u);
    EXPECT_EQ(object->GetSetup().Parameters().learning.arpDelay, 4294967u);
}

// Lease times are shown as local time, so these tests run with the time zone set to UTC and put
// the old one back afterwards.
class DhcpPage : public SetupPagesTest {
protected:
    void SetUp() override {
        SetupPagesTest::SetUp();
        const char* tz = std::getenv("TZ");
        // The value is copied into a string before setenv, which may invalidate the pointer from
        // getenv. An empty optional records that TZ was not set at all, so that TearDown removes
        // it again.
        savedTz = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // The C library works from its own record of the zone, which tzset refreshes from TZ. It
        // has to follow each change of the variable.
        tzset();
    }
    void TearDown() override {
        if (savedTz) {
            setenv("TZ", savedTz->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        SetupPagesTest::TearDown();
    }
    std::optional<std::string> savedTz;
};

TEST_F(DhcpPage, OpensWithTheSetUpsValuesAndItsLease) {
    CTestSetupDHCP unopened(object->Context(), *object);
    EXPECT_EQ(unopened.m_timeout, 60);
    EXPECT_EQ(unopened.m_retries, 4);
    // The expiry is set before the page is opened, because opening fills the lease text.
    // 1700000000 seconds are 19675 whole days and 80000 seconds, which is 22:13:20 UTC.
    object->m_dhcpLeaseExpiry = 1700000000;
    Opened<CTestSetupDHCP> d(*object);
    EXPECT_EQ(d.c().text(IDC_DHCP_TIMEOUT), "30"); // the set-up's, not the page's own
    EXPECT_EQ(d.c().text(IDC_DHCP_RETRIES), "2");
    EXPECT_EQ(d.c().text(IDC_DHCP_RATE), "50");
    EXPECT_EQ(d.c().text(IDC_DHCP_LEASE), "Tuesday, November 14, 2023 22:13:20");
    EXPECT_TRUE(d.c().state(IDC_DHCP_LEASE).readOnly);
    // Zero and negative times mean that there is no lease and give no text; 1 is the smallest time
    // that is formatted.
    EXPECT_EQ(FormatLeaseExpiry(0), "");
    EXPECT_EQ(FormatLeaseExpiry(-5), "");
    EXPECT_EQ(FormatLeaseExpiry(1), "Thursday, January 01, 1970 00:00:01");
}

TEST_F(DhcpPage, TypingIsHeldToTheLimitsAndTheCommitStores) {
    Opened<CTestSetupDHCP> d(*object);
    d.c().userType(IDC_DHCP_TIMEOUT, "700");
    d.c().userType(IDC_DHCP_RETRIES, "101");
    d.c().userType(IDC_DHCP_RATE, "5000");
    EXPECT_EQ(d.c().text(IDC_DHCP_TIMEOUT), "600");
    EXPECT_EQ(d.c().text(IDC_DHCP_RETRIES), "100");
    EXPECT_EQ(d.c().text(IDC_DHCP_RATE), "4000");
    // Only a lower bound is checked, one report for each of the three edits, so an edit that
    // reports again when its text is corrected also passes.
    EXPECT_GE(host->modifiedCalls.size(), 3u);
    ASSERT_EQ(d.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().dhcpTimeout, 600);
    EXPECT_EQ(object->GetSetup().Parameters().dhcpRetries, 100);
    EXPECT_EQ(object->GetSetup().Parameters().dhcpRequestRate, 4000);
}

TEST_F(DhcpPage, StatusTextShowsAtOnceWhenTheWindowExists) {
    CTestSetupDHCP page(object->Context(), *object);
    page.SetStatusText("kept");
    EXPECT_EQ(page.m_leaseText, "kept");
    // This is a second page, so the text kept by the unopened one must not appear in it. Once its
    // window exists, SetStatusText reaches the control directly.
    Opened<CTestSetupDHCP> d(*object);
    EXPECT_EQ(d.c().text(IDC_DHCP_LEASE), ""); // no lease in the set-up
    d.page.SetStatusText("Friday, December 18, 2026 10:00:00");
    EXPECT_EQ(d.c().text(IDC_DHCP_LEASE), "Friday, December 18, 2026 10:00:00");
}

} // namespace
} // namespace wickmere_test
