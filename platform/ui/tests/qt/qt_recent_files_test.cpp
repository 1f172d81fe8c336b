#include "qt_probes.h"
// The File menu on Qt: its recent files are the list as it is each time the menu opens.
#include "recorded_document.h"
#include "ui/core/recent_files.h"
#include "ui/qt/menus.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace tbxui;
using tbxui::test::actionOf;
using tbxui::test::shownItems;

namespace {

TEST(QtRecentFiles, TheFileMenuShowsTheCurrentListEachTimeAndGreysItWhileRunning) {
    RecordedDocument doc;
    DocumentManager docs(doc);
    CommandTable commands;
    bool running = false;
    addRecentFileCommands(commands, docs, [&] { return running; });
    QMenu file;
    tbxui::qt::fillMenu(file,
                        {menuCommand(57601, "&Open..."), menuSeparator(),
                         menuCommand(ID_FILE_MRU_FIRST, "Recent File"), menuSeparator(),
                         menuCommand(57665, "E&xit")},
                        commands);

    emit file.aboutToShow();
    EXPECT_EQ(shownItems(file),
              (QStringList{"&Open...", "-", "Recent File (greyed)", "-", "E&xit"}));

    docs.setRecentFiles({"/p/b.tbx", "/p/\x80.tbx"}); // stored text in the code page
    emit file.aboutToShow();
    EXPECT_EQ(shownItems(file),
              (QStringList{"&Open...", "-", "&1 /p/b.tbx", QString::fromUtf16(u"&2 /p/\u20AC.tbx"),
                           "-", "E&xit"}));
    actionOf(file, ID_FILE_MRU_FIRST + 1)->trigger();
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"delete", "open /p/\x80.tbx"}));

    emit file.aboutToShow(); // opening moved the file to the top
    EXPECT_EQ(shownItems(file),
              (QStringList{"&Open...", "-", QString::fromUtf16(u"&1 /p/\u20AC.tbx"), "&2 /p/b.tbx",
                           "-", "E&xit"}));

    running = true;
    emit file.aboutToShow();
    EXPECT_EQ(shownItems(file),
              (QStringList{"&Open...", "-", QString::fromUtf16(u"&1 /p/\u20AC.tbx (greyed)"),
                           "&2 /p/b.tbx (greyed)", "-", "E&xit"}));
    actionOf(file, ID_FILE_MRU_FIRST)->trigger(); // a stale click while running opens nothing
    EXPECT_EQ(doc.calls.size(), 2u);
}

} // namespace
