#include "ui/core/prompt.h"
#include "ui/qt/prompt_service.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

QPushButton* buttonOf(QWidget* box, const QString& text) {
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

// The name box of the file dialog that shows (null when none shows).
QLineEdit* shownNameBox() {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dlg != nullptr ? dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
}

void enterName(QLineEdit& name, const QString& text) {
    name.setText(text);
    QTest::keyClick(&name, Qt::Key_Return);
}

// Enters a name the dialog refuses: a warning shows (and is closed here) and the dialog stays
// for another name.
void enterRefusedName(QLineEdit& name, const QString& text) {
    bool warned = false;
    QTimer::singleShot(0, [&warned] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        warned = true;
        box->accept();
    });
    enterName(name, text);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(name.window()->isVisible());
}

} // namespace

TEST(QtPromptDialogs, ThreeButtonBoxHidesButtonsWhileShown) {
    QtPromptService p;
    QTimer::singleShot(0, [&p] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QPushButton* yes = buttonOf(box, QStringLiteral("&Yes"));
        QPushButton* all = buttonOf(box, QStringLiteral("Yes To &All"));
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(all, nullptr);
        EXPECT_TRUE(yes->isVisible());
        EXPECT_TRUE(p.hideThreeButton(kThreeYes));
        EXPECT_FALSE(yes->isVisible());
        EXPECT_TRUE(all->isVisible());
        all->click();
    });
    EXPECT_EQ(p.threeButtonBox("Delete all?"), kThreeYesToAll);
    EXPECT_FALSE(p.hideThreeButton(kThreeNo)); // nothing shown any more

    // A mask given before showing still hides its buttons.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(buttonOf(box, QStringLiteral("&No"))->isVisible());
        buttonOf(box, QStringLiteral("&Yes"))->click();
    });
    EXPECT_EQ(p.threeButtonBox("Delete?", {}, kThreeNo), kThreeYes);
}

TEST(QtPromptDialogs, ChangingTheFileTypeRewritesTheTypedName) {
    QTemporaryDir dir;
    QtPromptService p;
    FileRequest request;
    request.initialDir = fromQt(dir.path());
    request.defaultName = "untitled.html";
    request.filter = "HTML (*.html)|*.html|KSC File (*.ksc)|*.ksc|All Files (*.*)|*.*||";
    QTimer::singleShot(0, [] {
        QLineEdit* name = shownNameBox();
        ASSERT_NE(name, nullptr);
        auto* types = name->window()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("test.old.html"));
        QTest::keyClick(types, Qt::Key_Down); // the user picks "KSC File"
        EXPECT_EQ(name->text(), QStringLiteral("test.ksc"));
        QTest::keyClick(types, Qt::Key_Down); // "All Files" has no extension to give
        EXPECT_EQ(name->text(), QStringLiteral("test.ksc"));
        QTest::keyClick(types, Qt::Key_Up);
        name->clear();
        QTest::keyClick(types, Qt::Key_Up); // an empty name stays empty for the name typed
        EXPECT_EQ(name->text(), QString());
        QTest::keyClicks(name, QStringLiteral("report"));
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(name->text(), QStringLiteral("report.ksc"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto answer = p.saveFile(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path, fromQt(QDir(dir.path()).filePath(QStringLiteral("report.ksc"))));
    EXPECT_EQ(answer->filterIndex, 2);
}

TEST(QtPromptDialogs, ANameInAMissingFolderIsRefusedOnlyWhenThePathMustExist) {
    QTemporaryDir dir;
    QtPromptService p;
    FileRequest request;
    request.initialDir = fromQt(dir.path());
    request.filter = "Workbook (*.tbw)|*.tbw||";
    request.flags = kPathMustExist;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("gone/r.tbw"));
    QTimer::singleShot(0, [&] {
        QLineEdit* name = shownNameBox();
        ASSERT_NE(name, nullptr);
        enterRefusedName(*name, missing);
        enterName(*name, QStringLiteral("r.tbw"));
    });
    auto answer = p.saveFile(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path, fromQt(QDir(dir.path()).filePath(QStringLiteral("r.tbw"))));

    // Without the flag the same name is taken as typed.
    request.flags = 0;
    QTimer::singleShot(0, [&] {
        QLineEdit* name = shownNameBox();
        ASSERT_NE(name, nullptr);
        enterName(*name, missing);
    });
    answer = p.saveFile(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path, fromQt(missing));
}

TEST(QtPromptDialogs, TheFolderDialogShowsItsEditBoxAndRefusesAMissingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QtPromptService p;
    QTimer::singleShot(0, [&] {
        QLineEdit* name = shownNameBox();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->window()->windowTitle(), QStringLiteral("Select target directory"));
        EXPECT_TRUE(name->isVisible());
        enterRefusedName(*name, QStringLiteral("missing"));
        enterName(*name, QStringLiteral("out"));
    });
    const auto folder = p.chooseFolder("Select target directory", fromQt(dir.path()));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, fromQt(QDir(dir.path()).filePath(QStringLiteral("out"))));
}

TEST(QtPromptDialogs, AnExistingFileIsReplacedWithoutAQuestionUnlessOneIsAsked) {
    QTemporaryDir dir;
    QFile old(QDir(dir.path()).filePath(QStringLiteral("old.cal")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    QtPromptService p;
    FileRequest request;
    request.initialDir = fromQt(dir.path());
    request.filter = "ratecalc Files (*.cal)||";
    for (const bool ask : {false, true}) {
        SCOPED_TRACE(ask);
        request.flags = ask ? uint32_t(kOverwritePrompt) : 0u;
        bool asked = false;
        QTimer::singleShot(0, [&] {
            QLineEdit* name = shownNameBox();
            ASSERT_NE(name, nullptr);
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    box->button(QMessageBox::Yes)->click();
                }
            });
            enterName(*name, QStringLiteral("old.cal"));
        });
        const auto answer = p.saveFile(request);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->path, fromQt(old.fileName()));
        EXPECT_EQ(asked, ask);
    }
}

TEST(QtPromptDialogs, AnOpenDialogForAFileThatMustExistRefusesAMissingOne) {
    QTemporaryDir dir;
    QFile sig(QDir(dir.path()).filePath(QStringLiteral("a.sig")));
    ASSERT_TRUE(sig.open(QIODevice::WriteOnly));
    sig.close();
    QtPromptService p;
    FileRequest request;
    request.initialDir = fromQt(dir.path());
    request.filter = "Signal Files (*.sig)|*.sig";
    request.flags = kFileMustExist | kHideReadOnly;
    QTimer::singleShot(0, [&] {
        QLineEdit* name = shownNameBox();
        ASSERT_NE(name, nullptr);
        enterRefusedName(*name, QStringLiteral("b.sig"));
        enterName(*name, QStringLiteral("a.sig"));
    });
    const auto answer = p.openFile(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path, fromQt(sig.fileName()));
    EXPECT_EQ(answer->filterIndex, 1);
}

TEST(QtPromptDialogs, AnEmptyInputAnswersLikeCancel) {
    QtPromptService p;
    struct Row {
        const char* typed;
        bool ok;
        std::optional<std::string> answer;
    };
    for (const Row& r : {Row{"config.sig", true, "config.sig"}, Row{"", true, std::nullopt},
                         Row{"config.sig", false, std::nullopt}}) {
        SCOPED_TRACE(r.typed);
        QTimer::singleShot(0, [&r] {
            auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Filename"));
            EXPECT_EQ(dlg->labelText(), QStringLiteral("Please input the filename: "));
            dlg->setTextValue(QString::fromLatin1(r.typed));
            r.ok ? dlg->accept() : dlg->reject();
        });
        EXPECT_EQ(p.inputBox("Please input the filename: ", "Filename"), r.answer);
    }
}

// File paths keep the file system's encoding: a name with a Latin letter and one outside the
// code page (Greek) comes back as the UTF-8 bytes that open() takes, and a folder so named is
// shown and answered the same way.
TEST(QtPromptDialogs, NonAsciiFileNamesComeBackAsTheFileSystemHasThem) {
    QTemporaryDir root;
    const QString folderName = QString::fromUtf8("Ergebnisse \xCE\xB1");
    ASSERT_TRUE(QDir(root.path()).mkdir(folderName));
    const QString folder = QDir(root.path()).filePath(folderName);
    QtPromptService p;
    for (const char* utf8 : {"Pr\xC3\xBC"
                             "fung, Lauf 3.flo",
                             "\xCE\x94\xCE\xBF\xCE\xBA.flo"}) {
        SCOPED_TRACE(utf8);
        const QString name = QString::fromUtf8(utf8);
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        FileRequest request;
        request.initialDir = pathFromQt(folder);
        request.filter = "Profiles (*.flo)|*.flo||";
        request.flags = kFileMustExist;
        QTimer::singleShot(0, [&] {
            QLineEdit* box = shownNameBox();
            ASSERT_NE(box, nullptr);
            enterName(*box, name);
        });
        const auto answer = p.openFile(request);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->path, root.path().toStdString() + "/Ergebnisse \xCE\xB1/" + utf8);
        EXPECT_TRUE(std::filesystem::exists(answer->path));

        // Saving proposes the name as given and answers it unchanged.
        request.flags = 0;
        request.defaultName = utf8;
        QTimer::singleShot(0, [&] {
            QLineEdit* box = shownNameBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), name);
            QTest::keyClick(box, Qt::Key_Return);
        });
        const auto saved = p.saveFile(request);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->path, answer->path);
    }
}
