/*
 * Top-level window helpers: file drops, a notice box and a splash view. NoticeBox and SplashView
 * both go through showPainted, which waits briefly for the window to be exposed and paints it at
 * once, because the caller's next work may keep the event loop from running. FileDropFilter
 * watches its window's events and hands on one local path per drop.
 */
#include "ui/qt/windows.h"

#include "ui/qt/qt_text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace tbxui::qt {

// The window becomes the filter's parent and deletes it, so the caller need not keep it.
FileDropFilter::FileDropFilter(QWidget& window, std::function<void(const std::string& path)> onDrop)
    : QObject(&window), onDrop_(std::move(onDrop)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

namespace {

// Gives the first local file among the URLs, and an empty string if there is none; later files are
// ignored.
QString firstLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

// Ends a local loop once the watched window is exposed.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            loop_.quit();
        }
        // The event is only watched; the window still has to handle its own expose.
        return false;
    }

private:
    QEventLoop& loop_;
};

} // namespace

void showPainted(QWidget& window) {
    window.show();
    QWindow* handle = window.window()->windowHandle();
    if (handle != nullptr && !handle->isExposed()) {
        QEventLoop loop;
        ExposeWatch watch(loop);
        handle->installEventFilter(&watch);
        // Ends the wait if no expose comes. The loop is the timer's context, so a timeout after
        // the loop is gone calls nothing.
        QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
        // User input waits, but timers and other events do run in here, so callers must be ready
        // for them.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        handle->removeEventFilter(&watch);
    }
    window.repaint();
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (!firstLocalFile(e->mimeData()).isEmpty()) {
            e->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        const QString file = firstLocalFile(e->mimeData());
        if (!file.isEmpty()) {
            e->acceptProposedAction();
            onDrop_(fromQt(file));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

NoticeBox::NoticeBox(const std::string& text, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), label_(new QLabel(this)) {
    // Closing deletes the box, so it must be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    label_->setAlignment(Qt::AlignCenter);
    setText(text);
    // The size must be settled before centring: a 200 by 100 box in the 800 by 600 fallback lands
    // at 300, 250.
    adjustSize();
    const QRect around = parent != nullptr ? parent->frameGeometry()
                         : QGuiApplication::primaryScreen() != nullptr
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 800, 600);
    move(around.center() - rect().center());
    showPainted(*this); // the work that follows blocks the event loop
}

void NoticeBox::setText(const std::string& text) {
    label_->setText(toQt(text));
    // Painted at once, as an update left to the event loop would wait until the work is over.
    label_->repaint();
}

SplashView::SplashView(SplashScreen& splash) : splash_(splash) {
    splash_.onChange = [this] { follow(); };
    follow();
}

// The callback holds this view, so it is cleared here; the SplashScreen has to outlive the view.
SplashView::~SplashView() { splash_.onChange = nullptr; }

void SplashView::follow() {
    if (!splash_.visible()) {
        hide();
        return;
    }
    QPixmap picture(toQt(imagePath(splash_.bitmap())));
    // A picture that can't be loaded is replaced by a plain grey one, so the splash still shows.
    if (picture.isNull()) {
        picture = QPixmap(320, 200);
        picture.fill(Qt::lightGray);
    }
    setPixmap(picture);
    setWindowTitle(toQt(splash_.caption()));
    showPainted(*this); // start-up work follows
}

} // namespace tbxui::qt
