#include "ui/qt/services.h"

#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace tbxui::qt {

namespace {

QString mimeOf(const IClipboard& clipboard, uint32_t format) {
    return QStringLiteral("application/x-tbx-") + toQt(clipboard.formatName(format));
}

} // namespace

void QtDispatcher::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

void QtDispatcher::sendBlocking(std::function<void()> fn) {
    if (isUiThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::BlockingQueuedConnection);
}

bool QtDispatcher::isUiThread() const { return onUiThread(); }

bool onUiThread() { return qApp != nullptr && QThread::currentThread() == qApp->thread(); }

QtTimerService::~QtTimerService() {
    for (auto& [id, timer] : timers_) {
        delete timer;
    }
    // Stopped timers whose deferred deletion no event loop ran (stopped after the program's
    // loop ended, or while a modal loop above it ran).
    for (const QPointer<QTimer>& timer : retired_) {
        delete timer.data();
    }
}

void QtTimerService::start(int32_t id, int32_t periodMs, bool repeating,
                           std::function<void()> callback) {
    stop(id);
    auto* timer = new QTimer();
    timer->setSingleShot(!repeating);
    timer->setInterval(periodMs);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeating, callback] {
        if (!repeating) {
            stop(id);
        }
        callback();
    });
    timers_[id] = timer;
    timer->start();
}

void QtTimerService::stop(int32_t id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) {
        it->second->stop();
        it->second->deleteLater(); // may be called from its own timeout
        std::erase_if(retired_, [](const QPointer<QTimer>& gone) { return gone.isNull(); });
        retired_.emplace_back(it->second);
        timers_.erase(it);
    }
}

bool QtTimerService::isActive(int32_t id) const { return timers_.contains(id); }

void QtClipboard::set(const std::map<uint32_t, Bytes>& formats,
                      const std::optional<std::string>& text) {
    auto* data = new QMimeData();
    for (const auto& [format, bytes] : formats) {
        data->setData(mimeOf(*this, format), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                        qsizetype(bytes.size())));
    }
    if (text) {
        data->setText(toQt(*text));
    }
    QApplication::clipboard()->setMimeData(data);
}

bool QtClipboard::has(uint32_t format) const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(mimeOf(*this, format));
}

std::optional<Bytes> QtClipboard::get(uint32_t format) const {
    if (!has(format)) {
        return std::nullopt;
    }
    const QByteArray raw = QApplication::clipboard()->mimeData()->data(mimeOf(*this, format));
    return Bytes(raw.begin(), raw.end());
}

bool QtClipboard::hasText() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

std::string QtClipboard::text() const { return fromQt(QApplication::clipboard()->text()); }

void processEvents() {
    if (onUiThread()) {
        QCoreApplication::processEvents();
    }
}

void waitPumping(int64_t ms) {
    const SteadyClock clock;
    const int64_t end = clock.nowMs() + ms;
    pumpedWait(clock, ms, [&clock, end] {
        // The event loop sleeps until an event comes or the wait is over; processing events
        // with a time limit would never sleep and keep a processor busy for the whole wait.
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(std::max<int64_t>(end - clock.nowMs(), 1)),
                           Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

} // namespace tbxui::qt
