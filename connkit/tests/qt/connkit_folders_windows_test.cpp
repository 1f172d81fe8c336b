// The default folders dialog and its folder chooser on Qt, offscreen: the switch enables the
// folder controls, Browse opens the chooser over the dialog, and a folder picked in the chooser
// comes back into the dialog.
#include "connkit/form_change_directory.h"
#include "connkit/form_def_files.h"
#include "connkit/qt/qt_windows.h"
#include "connkit/ui_services.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/form_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace connkit;
namespace fs = std::filesystem;

namespace {

template <class W> W* widgetOf(tbxui::qt::FormWindow& window, tbxui::ControlId id) {
    return qobject_cast<W*>(window.binder().widget(id));
}

TEST(ConnkitFolderWindows, BrowsePicksASubFolderIntoTheDialog) {
    const fs::path root =
        fs::path(::testing::TempDir()) / ("connkit_qt_folders_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "config" / "lab");
    qt::useQtWindows();
    FormDefFiles dialog;
    dialog.setUseDefaultFiles(false);
    dialog.setDefConfigPath((root / "config").string());
    dialog.setDefResultsPath(root.string());
    tbxui::qt::FormWindow window(dialog);
    dialog.show();
    auto* use = widgetOf<QCheckBox>(window, IDC_DEFFILES_CHECKUSEDEF);
    auto* browse = widgetOf<QPushButton>(window, IDC_DEFFILES_COMMANDCONFIGBROWSE);
    ASSERT_NE(use, nullptr);
    ASSERT_NE(browse, nullptr);
    EXPECT_FALSE(browse->isEnabled());
    QTest::mouseClick(use, Qt::LeftButton);
    EXPECT_TRUE(browse->isEnabled());

    // While the chooser runs modal: pick "lab" (after "..") and press OK.
    bool chooserSeen = false;
    QTimer::singleShot(0, [&] {
        FormChangeDirectory& chooser = formChangeDirectory();
        chooserSeen = chooser.visible();
        chooser.controls().userSelect(IDC_CHDIR_DIR1, 1);
        chooser.controls().userClick(IDC_CHDIR_OKBUTTON);
    });
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(widgetOf<QLineEdit>(window, IDC_DEFFILES_TEXTCONFIGPATH)->text().toStdString(),
              (root / "config" / "lab").string());
    QTest::mouseClick(widgetOf<QPushButton>(window, IDC_DEFFILES_OKBUTTON), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialog.UseDefaultFiles());
    EXPECT_EQ(dialog.DefConfigPath(), (root / "config" / "lab").string());
    componentUi() = {};
    fs::remove_all(root);
}

} // namespace
