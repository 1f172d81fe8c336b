/*
 * Asks the user questions in modal Qt windows: message boxes, a text prompt, and file and folder
 * dialogs. For all but the folder, a builder makes the window, and the ask method runs it and
 * turns the result into a button code, a string or a path. Button boxes fill a map from button to
 * code, which is searched for the clicked button afterwards. Leaving a prompt without an answer
 * gives nullopt, or the escape code for a button box. The gallery samples at the end use the same
 * builders without an owner.
 */
#include "ui/qt/prompt_service.h"

#include "ui/qt/gallery.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <utility>

namespace tbxui::qt {

namespace {

// Room beside the names of a file dialog's places list.
constexpr int kPlacesMargin = 8;

struct ButtonText {
    int32_t code;
    const char* text;
};

// An ampersand marks the letter that works as the button's keyboard shortcut.
constexpr std::array kButtonTexts{
    ButtonText{IDOK, "OK"},        ButtonText{IDCANCEL, "Cancel"},  ButtonText{IDABORT, "&Abort"},
    ButtonText{IDRETRY, "&Retry"}, ButtonText{IDIGNORE, "&Ignore"}, ButtonText{IDYES, "&Yes"},
    ButtonText{IDNO, "&No"},
};

const char* textOf(int32_t code) {
    for (const ButtonText& b : kButtonTexts) {
        if (b.code == code) {
            return b.text;
        }
    }
    // A code that is not in the table is labelled OK but still answers with its own number.
    return "OK";
}

QMessageBox::Icon iconOf(uint32_t type) {
    // The mask leaves the icon bits, so the button bits in the same value cannot disturb the
    // match.
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// "desc|pat;pat" entries as Qt's "desc (pat pat)" name filters.
QStringList nameFilters(const std::vector<FileFilter>& filters) {
    // There is one entry for each filter, in the same order, so a position in this list is also
    // the filter's position; askFile relies on that. "Text" with *.txt and *.log becomes "Text
    // (*.txt *.log)", and a filter without patterns gets "(*)".
    QStringList out;
    for (const FileFilter& f : filters) {
        QStringList patterns;
        for (const std::string& p : f.patterns) {
            patterns << toQt(p);
        }
        const QString shown = QStringLiteral("(") +
                              (patterns.isEmpty() ? QStringLiteral("*") : patterns.join(' ')) +
                              QStringLiteral(")");
        // A description that names its patterns already ("KSC File (*.ksc)") shows them once.
        const QString description = toQt(f.description);
        out << (description.endsWith(shown) ? description : description + QLatin1Char(' ') + shown);
    }
    return out;
}

// A file dialog that refuses a name in a folder that does not exist, when asked to; it stays
// open after saying so, as the folder check of the platform's dialogs does.
class PathCheckingFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    bool pathMustExist = false;

    void accept() override {
        const QStringList files = selectedFiles();
        // The test is on the folder, not the file: a new name in an existing folder passes.
        // Returning without the base accept is what keeps the dialog open.
        if (pathMustExist && !files.isEmpty() && !QFileInfo(files.front()).dir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 files.front() + QStringLiteral("\nThe path does not exist."));
            return;
        }
        QFileDialog::accept();
    }
};

QString suffixOf(const FileFilter& f) {
    // Applies the filter to a one-letter name and reads the extension off the result: "x.cal"
    // gives "cal". A result of two characters or fewer has no extension, and the suffix is empty.
    const std::string withExt = applyFilterExtension("x", f);
    return withExt.size() > 2 ? toQt(withExt.substr(2)) : QString();
}

} // namespace

QWidget* QtPromptService::owner() const {
    // Looked up at each question, so without a fixed owner the box belongs to the window active at
    // that moment. With no active window this is null and the box has no parent.
    return owner_ != nullptr ? owner_ : QApplication::activeWindow();
}

namespace {

using ButtonCodes = std::map<QAbstractButton*, int32_t>;

// The message box of a box type: its icon, and its buttons with the codes they answer.
std::unique_ptr<QMessageBox> buildMessageBox(const PromptRecord& box, QWidget* owner,
                                             ButtonCodes& codes) {
    auto mb = std::make_unique<QMessageBox>(iconOf(box.type), toQt(box.caption), toQt(box.text),
                                            QMessageBox::NoButton, owner);
    for (int32_t code : buttonsOf(box.type)) {
        // All buttons have the same role, so Qt does not reorder them by role. It also cannot tell
        // from the roles which one Escape means, so that button is named below. If the type has no
        // escape answer, a box with several buttons ignores Escape.
        QPushButton* b = mb->addButton(QString::fromLatin1(textOf(code)), QMessageBox::ActionRole);
        codes[b] = code;
        if (escapeAnswer(box.type) == code) {
            mb->setEscapeButton(b);
        }
    }
    return mb;
}

// The question with Yes, No and Yes To All.
std::unique_ptr<QMessageBox> buildThreeButtonBox(const PromptRecord& box, QWidget* owner,
                                                 ButtonCodes& codes) {
    auto mb = std::make_unique<QMessageBox>(QMessageBox::Question, toQt(box.caption),
                                            toQt(box.text), QMessageBox::NoButton, owner);
    for (const auto& [code, text] : {std::pair{kThreeYes, "&Yes"}, std::pair{kThreeNo, "&No"},
                                     std::pair{kThreeYesToAll, "Yes To &All"}}) {
        QPushButton* b = mb->addButton(QString::fromLatin1(text), QMessageBox::ActionRole);
        codes[b] = code;
        if (code == kThreeNo) {
            mb->setEscapeButton(b); // Escape and the close box answer No, shown or hidden
        }
    }
    return mb;
}

std::unique_ptr<QInputDialog> buildInputBox(const PromptRecord& box, QWidget* owner) {
    auto dlg = std::make_unique<QInputDialog>(owner);
    dlg->setWindowTitle(toQt(box.caption));
    dlg->setLabelText(toQt(box.text));
    dlg->setInputMode(QInputDialog::TextInput);
    return dlg;
}

} // namespace

int32_t QtPromptService::askMessage(const PromptRecord& box) {
    ButtonCodes codes;
    const std::unique_ptr<QMessageBox> mb = buildMessageBox(box, owner(), codes);
    mb->exec();
    auto it = codes.find(mb->clickedButton());
    // When the box ended without one of its own buttons, the type's escape answer stands in, or
    // IDCANCEL if it has none.
    return it != codes.end() ? it->second : escapeAnswer(box.type).value_or(IDCANCEL);
}

int32_t QtPromptService::askThreeButton(const PromptRecord& box) {
    ButtonCodes codes;
    const std::unique_ptr<QMessageBox> mb = buildThreeButtonBox(box, owner(), codes);
    // exec runs an event loop in which another such box can open, so the outer box's buttons are
    // put aside and restored afterwards. Restoring also removes the pointers to this box's buttons
    // before the box is destroyed. The member gets a copy, as codes is still needed for the lookup
    // below.
    const auto outer = std::exchange(threeButtons_, codes);
    // Needs threeButtons_ to be set already, and comes before exec so that the box opens with the
    // right buttons.
    threeButtonsHidden(box);
    mb->exec();
    threeButtons_ = outer;
    auto it = codes.find(mb->clickedButton());
    return it != codes.end() ? it->second : kThreeNo; // Escape and the close box answer No
}

void QtPromptService::threeButtonsHidden(const PromptRecord& box) {
    for (const auto& [button, code] : threeButtons_) {
        // The type holds the codes of the buttons to hide: 0 shows all three, and kThreeYesToAll
        // hides Yes To All. Buttons not named are shown again, so a later call can bring one back.
        button->setVisible((box.type & uint32_t(code)) == 0);
    }
}

std::optional<std::string> QtPromptService::askInput(const PromptRecord& box) {
    const std::unique_ptr<QInputDialog> dlg = buildInputBox(box, owner());
    // Cancel gives nullopt, while OK on an empty field gives an empty string; callers can tell the
    // two apart.
    if (dlg->exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return fromQt(dlg->textValue());
}

namespace {

// The file dialog of a request: its folder, mode, checks, file types and initial name.
std::unique_ptr<PathCheckingFileDialog> buildFileDialog(const FileRequest& request, bool save,
                                                        QWidget* owner) {
    auto dlg = std::make_unique<PathCheckingFileDialog>(
        owner, toQt(request.title),
        request.initialDir.empty() ? QDir::currentPath() : pathToQt(request.initialDir));
    dlg->pathMustExist = (request.flags & kPathMustExist) != 0;
    // The sidebar, name field and type list are looked up below and in askFile as child widgets,
    // which exist in Qt's own dialog but not in a native one.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An existing file is demanded only when opening with kFileMustExist. Saving accepts a new
    // name whatever that flag says.
    dlg->setFileMode(save || !(request.flags & kFileMustExist) ? QFileDialog::AnyFile
                                                               : QFileDialog::ExistingFile);
    // Qt's option is the negative one, so it is set when the overwrite prompt was not asked for.
    dlg->setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & kOverwritePrompt));
    const QStringList names = nameFilters(parseFileFilter(request.filter));
    dlg->setNameFilters(names);
    // filterIndex counts from 1 and is brought into range: with two filters, 0 becomes 1 and 9
    // becomes 2. The inner max keeps the upper bound at 1 or more for an empty list, as std::clamp
    // needs bounds in order.
    const int index =
        std::clamp(request.filterIndex, 1, int32_t(std::max<qsizetype>(names.size(), 1)));
    if (!names.isEmpty()) {
        dlg->selectNameFilter(names.at(index - 1));
    }
    dlg->setDefaultSuffix(toQt(request.defaultExt));
    if (!request.defaultName.empty()) {
        dlg->selectFile(fileNameToQt(request.defaultName));
    }
    // The places list is as wide as its names, whatever width the dialog opens at.
    if (auto* places = dlg->findChild<QListView*>(QStringLiteral("sidebar"))) {
        // The column hint is the width of the widest name; the frame takes room on both sides.
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                                kPlacesMargin);
    }
    return dlg;
}

} // namespace

// Gives the dialog without running it. The handling of a changed file type is not part of it, as
// askFile connects that itself.
std::unique_ptr<QFileDialog> fileDialogFor(const FileRequest& request, bool save, QWidget* owner) {
    return buildFileDialog(request, save, owner);
}

std::optional<FileAnswer> QtPromptService::askFile(const FileRequest& request, bool save) {
    // Parsed from the same string as the dialog's own filters, so the texts the dialog reports can
    // be found in names, and the index found there selects the entry in filters.
    const std::vector<FileFilter> filters = parseFileFilter(request.filter);
    const QStringList names = nameFilters(filters);
    const std::unique_ptr<PathCheckingFileDialog> shown = buildFileDialog(request, save, owner());
    PathCheckingFileDialog& dlg = *shown;
    // A change of file type gives the typed name that type's extension. The dialog rewrites
    // the name itself before it reports the change, so the name is taken as the user left it.
    auto* nameEdit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* typeCombo = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QString typed;
    if (nameEdit != nullptr && typeCombo != nullptr) {
        // The list's index signal comes before filterSelected, so the name is stored here before
        // the handler below reads it.
        QObject::connect(typeCombo, &QComboBox::currentIndexChanged, &dlg,
                         [&typed, nameEdit] { typed = nameEdit->text(); });
    }
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& chosen) {
        const auto i = names.indexOf(chosen);
        if (i < 0) {
            return;
        }
        // Qt adds the default suffix to a name typed without one, so it has to follow the chosen
        // type.
        dlg.setDefaultSuffix(suffixOf(filters[size_t(i)]));
        // When opening, the handler leaves the name alone, as it should point to a file already
        // there.
        if (save && nameEdit != nullptr) {
            nameEdit->setText(
                pathToQt(applyFilterExtension(pathFromQt(typed), filters[size_t(i)])));
        }
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The answer counts from 1 as filterIndex does: the second type gives 2. A filter text that is
    // not in the list counts as the first.
    const auto chosen = names.indexOf(dlg.selectedNameFilter());
    return FileAnswer{pathFromQt(dlg.selectedFiles().front()),
                      int32_t(chosen < 0 ? 1 : chosen + 1)};
}

std::optional<std::string> QtPromptService::askFolder(const PromptRecord& box) {
    // The record's text is the folder to start in. Qt returns an empty string on cancel, which
    // becomes nullopt below.
    const QString dir = QFileDialog::getExistingDirectory(
        owner(), toQt(box.caption), pathToQt(box.text),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    return dir.isEmpty() ? std::nullopt : std::optional<std::string>(pathFromQt(dir));
}

namespace {

// The boxes in the UI gallery, with texts the programs ask.
GallerySample boxSample(std::unique_ptr<QWidget> box) {
    GallerySample s;
    s.window = std::move(box);
    return s;
}

GallerySample questionSample() {
    // The map may go when this function returns: the box does not refer to it, and a sample's
    // answer is not looked up.
    ButtonCodes codes;
    return boxSample(buildMessageBox({PromptRecord::Kind::Message,
                                      "Are you sure you want to clear all data in the calculator?",
                                      "Flow Rate Calculator", MB_YESNO | MB_ICONQUESTION},
                                     nullptr, codes));
}

GallerySample stopSample() {
    ButtonCodes codes;
    return boxSample(buildMessageBox({PromptRecord::Kind::Message,
                                      "The file \"/home/user/rates.cal\" not found ! ",
                                      "Flow Rate Calculator", MB_OK | MB_ICONSTOP},
                                     nullptr, codes));
}

GallerySample threeButtonSample() {
    ButtonCodes codes;
    return boxSample(
        buildThreeButtonBox({PromptRecord::Kind::ThreeButton,
                             "The file already exists. Do you want to replace it?", "Save", 0},
                            nullptr, codes));
}

GallerySample inputSample() {
    return boxSample(buildInputBox(
        {PromptRecord::Kind::Input, "Enter the name of the new group:", "New Group", 0}, nullptr));
}

// The calculator's settings files asked for in an empty folder of their own.
GallerySample fileSample(bool save) {
    // QTemporaryDir deletes its folder when destroyed, so the sample keeps it for as long as the
    // dialog may show it.
    auto folder = std::make_shared<QTemporaryDir>();
    FileRequest request;
    request.defaultName = "*.cal";
    request.defaultExt = "cal";
    request.filter = "ratecalc Files (*.cal)|*.cal|All Files (*.*)|*.*||";
    request.initialDir = pathFromQt(folder->path());
    request.flags = save ? 0 : kHideReadOnly | kOverwritePrompt;
    GallerySample s;
    s.window = buildFileDialog(request, save, nullptr);
    s.keep = std::move(folder);
    return s;
}

// Functions are registered rather than finished windows, because these objects are built during
// static initialisation and a widget needs a QApplication first. The lambdas supply fileSample's
// argument.
const GalleryRegistration kOpen("File dialog", "open", [] { return fileSample(false); });
const GalleryRegistration kSave("File dialog", "save", [] { return fileSample(true); });
const GalleryRegistration kQuestion("Message box", "question, Yes and No", questionSample);
const GalleryRegistration kStop("Message box", "stop, OK", stopSample);
const GalleryRegistration kThree("Message box", "Yes, No and Yes To All", threeButtonSample);
const GalleryRegistration kInput("Input prompt", "empty", inputSample);

} // namespace

} // namespace tbxui::qt
