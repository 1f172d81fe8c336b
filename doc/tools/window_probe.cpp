// The README's window probe: a library preloaded (LD_PRELOAD) into a program the README starts,
// unchanged, on Qt's offscreen platform. Once the program's main window is shown and, when
// asked, shows a text (for instance its "Connected" status), it writes what the window shows and
// a picture of it, and ends the program with status 0; when that does not come in time, with
// status 3. Asked to, it closes the window instead, as a user's close box does, and the program
// ends on its own (writing what it writes at its end). Without its variables it does nothing.
//   TBX_PROBE_WINDOW   the main window's title holds this text (default: any main window)
//   TBX_PROBE_TEXT     a text that one of the window's labels, buttons or edits must show
//   TBX_PROBE_MENU     once that text shows, the main menu's entry to choose ("Run/3 Frame Loss")
//   TBX_PROBE_THEN     and the text to wait for after it, instead of TBX_PROBE_TEXT
//   TBX_PROBE_PICTURE  the PNG file of the window's picture (none when unset)
//   TBX_PROBE_REPORT   the file that lists the window's title and its shown texts (none when unset)
//   TBX_PROBE_END      "close": the window is closed and the program left to end by itself
//                      (its status is the program's; 3 when it has not ended by the deadline)
//   TBX_PROBE_SECONDS  how long the probe waits at most (default 60): a failure guard, as the
//                      program reaches its window at its own pace
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int kPollMilliseconds = 100;
constexpr int kDefaultSeconds = 60;
constexpr int kMillisecondsPerSecond = 1000;
// The window is drawn a few more turns of the event loop after the text shows.
constexpr int kSettleTurns = 5;
constexpr int kTimedOut = 3;
// The picture's PNG compression: Qt's quality 0 is the strongest.
constexpr int kPngQuality = 0;

QString variable(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The texts a user reads in the window: labels, buttons, edits and the status bar's message.
QStringList shownTexts(QWidget& window) {
    QStringList texts;
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (!child->isVisible()) {
            continue;
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(child)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            text = button->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            text = edit->text();
        } else if (auto* bar = qobject_cast<QStatusBar*>(child)) {
            text = bar->currentMessage();
        }
        text = text.simplified();
        if (!text.isEmpty()) {
            texts << text;
        }
    }
    return texts;
}

// The shown top-level window that is the program's main window: a main window, else the widest
// shown window, whose title holds the name asked for.
QWidget* mainWindow(const QString& title) {
    QWidget* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->windowTitle().contains(title)) {
            continue;
        }
        if (qobject_cast<QMainWindow*>(widget) != nullptr) {
            return widget;
        }
        if (found == nullptr || widget->width() > found->width()) {
            found = widget;
        }
    }
    return found;
}

// A menu entry's text as a user reads it: without the mnemonic marks and the shortcut.
QString plainEntry(QString text) {
    text = text.section(QLatin1Char('\t'), 0, 0);
    return text.remove(QLatin1Char('&'));
}

// The main menu's entry at the path ("Run/3 Frame Loss"), none when it is not there.
QAction* menuEntry(QWidget& window, const QString& path) {
    auto* bar = window.findChild<QMenuBar*>();
    if (bar == nullptr) {
        return nullptr;
    }
    QList<QAction*> entries = bar->actions();
    QAction* found = nullptr;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        found = nullptr;
        for (QAction* entry : entries) {
            if (plainEntry(entry->text()) == name) {
                found = entry;
                break;
            }
        }
        if (found == nullptr) {
            return nullptr;
        }
        QMenu* submenu = found->menu();
        if (submenu != nullptr) {
            // A menu may fill its entries as it opens, as for a user's click.
            Q_EMIT submenu->aboutToShow();
        }
        entries = submenu != nullptr ? submenu->actions() : QList<QAction*>{};
    }
    return found;
}

// Writes the window's picture and texts as asked; true when the program is to end by itself.
bool report(QWidget& window, const QStringList& texts) {
    const QString picture = variable("TBX_PROBE_PICTURE");
    if (!picture.isEmpty()) {
        // A palette of 256 colours keeps the picture small; a window has few colours beside
        // its text's smoothed edges.
        const QImage image = window.grab().toImage().convertToFormat(
            QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        if (!image.save(picture, "PNG", kPngQuality)) {
            std::fprintf(stderr, "window probe: cannot write %s\n", qPrintable(picture));
        }
    }
    const QString report = variable("TBX_PROBE_REPORT");
    if (!report.isEmpty()) {
        QFile file(report);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&file);
            out << "window: " << window.windowTitle() << '\n';
            for (const QString& text : texts) {
                out << "text: " << text << '\n';
            }
        }
    }
    std::fflush(nullptr);
    return variable("TBX_PROBE_END") == QStringLiteral("close");
}

class Probe : public QObject {
public:
    Probe()
        : title_(variable("TBX_PROBE_WINDOW")), text_(variable("TBX_PROBE_TEXT")),
          menu_(variable("TBX_PROBE_MENU")) {
        bool ok = false;
        const int seconds = variable("TBX_PROBE_SECONDS").toInt(&ok);
        deadline_ = (ok && seconds > 0 ? seconds : kDefaultSeconds) * kMillisecondsPerSecond;
        clock_.start();
        timer_.setInterval(kPollMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }

private:
    void look() {
        if (closed_) {
            if (clock_.elapsed() > deadline_) {
                std::fprintf(stderr,
                             "window probe: the program did not end after its window "
                             "closed; shown: %s\n",
                             qPrintable(describeShown()));
                std::fflush(nullptr);
                ::_exit(kTimedOut);
            }
            return;
        }
        if (clock_.elapsed() > deadline_) {
            std::fprintf(stderr, "window probe: no window \"%s\" showing \"%s\"; shown: %s\n",
                         qPrintable(title_), qPrintable(text_), qPrintable(describeShown()));
            std::fflush(nullptr);
            ::_exit(kTimedOut);
        }
        QWidget* window = mainWindow(title_);
        if (window != nullptr) {
            const QStringList texts = shownTexts(*window);
            if (text_.isEmpty() || !texts.filter(text_).empty()) {
                if (!menu_.isEmpty()) {
                    chooseMenuEntry(*window);
                } else if (++settled_ > kSettleTurns) {
                    finish(*window, texts);
                }
            }
        }
    }

    // The report written, the program ends: at once, or (asked to) as its window closes.
    void finish(QWidget& window, const QStringList& texts) {
        if (!report(window, texts)) {
            // The program's own shut-down is not what the probe looks at.
            ::_exit(0);
        }
        closed_ = true;
        QTimer::singleShot(0, &window, &QWidget::close);
    }

    // Chooses the menu entry (once its commands are there), then waits for the text after it.
    void chooseMenuEntry(QWidget& window) {
        QAction* entry = menuEntry(window, menu_);
        if (entry == nullptr || !entry->isEnabled()) {
            return;
        }
        menu_.clear();
        text_ = variable("TBX_PROBE_THEN");
        // Posted: a command that opens a modal window does not hold up the probe's timer.
        QTimer::singleShot(0, entry, &QAction::trigger);
    }

    static QString describeShown() {
        QStringList shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                shown << "\"" + widget->windowTitle() + "\" [" +
                             shownTexts(*widget).join(QStringLiteral(" | ")) + "]";
            }
        }
        return shown.join(QStringLiteral(", "));
    }

    QString title_;
    QString text_;
    QString menu_;
    qint64 deadline_ = 0;
    QElapsedTimer clock_;
    QTimer timer_;
    int settled_ = 0;
    bool closed_ = false;
};

// Made when the program's application object is made; only when the probe is asked for.
void startProbe() {
    if (qEnvironmentVariableIsSet("TBX_PROBE_REPORT") ||
        qEnvironmentVariableIsSet("TBX_PROBE_PICTURE")) {
        (new Probe)->setParent(QCoreApplication::instance()); // lives as long as the program
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
