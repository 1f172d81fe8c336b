// The About box shown offscreen: a double click on a row of its port table opens that port's
// card properties, one below the last row opens nothing.
#include "host/frame/about_dialogs.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/report_list_view.h"

#include <QTest>

#include <cstring>

#include <gtest/gtest.h>

namespace host_test {
namespace {

class NoLauncher final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string&) override { return 0; }
};

TEST(AboutView, DoubleClickOpensTheRowsCardAndBelowTheRowsNothing) {
    std::vector<ibenchkit::VANTAPORT> records(2);
    ibenchkit::VantaPortArray ports;
    for (size_t i = 0; i < records.size(); ++i) {
        std::strcpy(records[i].szLinkName, "lab");
        records[i].nController = 4;
        records[i].nSlot = int32_t(i);
        records[i].ulProperty = i == 0 ? 1 : 4;
        ports.push_back(&records[i]);
    }
    host::AboutSources sources;
    sources.ports = &ports;
    sources.connected = true;
    tbxui::MemoryDialogRunner runner;
    NoLauncher opener;
    host::CAboutDlg about(sources, runner, opener);
    about.begin();
    tbxui::qt::DialogWindow view(about);
    view.show();
    auto* list = view.findChild<tbxui::qt::ReportListView*>(
        QStringLiteral("ctl%1").arg(host::IDC_PORT_TABLE));
    ASSERT_NE(list, nullptr);
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    std::vector<std::string> shown;
    const auto record = [&shown](tbxui::Dialog& dialog) {
        shown.push_back(dialog.controls().text(host::IDC_CARD_PROPERTIES));
        dialog.pressOk();
    };
    runner.then(record).then(record);
    // A click first, as a user's double click starts with one.
    const auto doubleClick = [list](QPoint at) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(second.center());
    doubleClick(QPoint(second.center().x(), second.bottom() + 3 * second.height()));
    EXPECT_EQ(shown, std::vector<std::string>{"  Full Duplex\r\n"});
}

} // namespace
} // namespace host_test
