// The "User Info" tab: the set-up's texts and test date, every edit straight into the set-up
// and the host's modified flag, and the department's 200 characters.
#include "setup_pages_fixture.h"
#include "test_setup/abstract_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;

class UserInfoPage : public SetupPagesTest {
protected:
    CAbstract& Page() { return *dynamic_cast<CAbstract*>(object->Sheet().GetPage(kUserInfoPage)); }
    void Open() { ASSERT_TRUE(object->Sheet().Sheet().setActivePage(kUserInfoPage)); }
    UserInfo& Info() { return object->Settings().userInfo; }
};

TEST_F(UserInfoPage, ReadsTheTextsAndTakesTodayForAnUnreadableDate) {
    const std::pair<const char*, const char*> dates[] = {
        {"", "2023-11-14"}, {"someday", "2023-11-14"}, {"2024-02-29", "2024-02-29"}};
    for (const auto& [stored, shown] : dates) {
        auto object2 = MakeObject();
        object2->SetClock(clock);
        object2->Settings().userInfo[kDateOfTest] = stored;
        object2->Settings().userInfo[kCompany] = "Tarnbox Labs";
        ASSERT_TRUE(object2->Sheet().Sheet().setActivePage(kUserInfoPage));
        tbxui::ControlSet& c = object2->Sheet().GetPage(kUserInfoPage)->controls();
        EXPECT_EQ(c.text(IDC_USER_DATE), shown) << stored;
        EXPECT_EQ(c.text(IDC_USER_COMPANY), "Tarnbox Labs");
    }
}

TEST_F(UserInfoPage, EveryKeystrokeGoesIntoTheSetUpAndMarksTheDocument) {
    Open();
    tbxui::ControlSet& c = Page().controls();
    EXPECT_TRUE(host->modifiedCalls.empty());
    c.userType(IDC_USER_COMMENTS, "F");
    c.userType(IDC_USER_COMMENTS, "Fi");
    c.userType(IDC_USER_COMMENTS, "Fir");
    EXPECT_EQ(host->modifiedCalls, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(Info()[kComments], "Fir");
    c.userType(IDC_USER_DATE, "2025-06-01");
    EXPECT_EQ(Info()[kDateOfTest], "2025-06-01");
    // What the page accepts stays whole.
    const std::string comments(4095, 'c');
    const std::string name(255, 'n');
    c.userType(IDC_USER_COMMENTS, comments + "overflow");
    c.userType(IDC_USER_NAME, name + "x");
    EXPECT_EQ(Info()[kComments], comments);
    EXPECT_EQ(Info()[kUserName], name);
    EXPECT_EQ(Page().SaveSettings(), 1);
}

TEST_F(UserInfoPage, ADepartmentOf201CharactersIsRefused) {
    Open();
    tbxui::ControlSet& c = Page().controls();
    const std::string department(200, 'd');
    c.userType(IDC_USER_DEPARTMENT, department + "e");
    EXPECT_EQ(c.text(IDC_USER_DEPARTMENT), department); // the edit takes no more
    EXPECT_EQ(Info()[kDepartment], department);
    c.setText(IDC_USER_DEPARTMENT, department + "e"); // pasted past the limit by code
    EXPECT_EQ(Page().SaveSettings(), 0);
    EXPECT_FALSE(Asked().empty());
    EXPECT_EQ(Info()[kDepartment], department);
}

TEST_F(UserInfoPage, AnUnopenedPageSavesWithoutTouchingTheSetUp) {
    Info()[kDateOfTest] = "not a date";
    EXPECT_EQ(Page().SaveSettings(), 1);
    EXPECT_EQ(Info()[kDateOfTest], "not a date");
}

} // namespace
} // namespace wickmere_test
