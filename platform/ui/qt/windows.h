// Frame-window helpers: files dropped on a window, and modeless notice boxes that are painted
// at once, before the blocking work that follows them.
#pragma once

#include "ui/core/splash.h"

#include <QObject>
#include <QSplashScreen>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;

namespace tbxui::qt {

// Accepts files dragged onto the watched window; the first dropped file is handed on.
class FileDropFilter : public QObject {
    Q_OBJECT
public:
    FileDropFilter(QWidget& window, std::function<void(const std::string& path)> onDrop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string& path)> onDrop_;
};

// Shows a window and paints it before returning, for boxes that stand while blocking work runs.
// A window the system has not exposed yet cannot paint, so this waits for that, for at most
// kExposeWaitMs; meanwhile every event but the user's input is handled (posted calls, timers).
inline constexpr int kExposeWaitMs = 500;
void showPainted(QWidget& window);

// A frameless notice ("Please wait...") centred on its parent or the screen. It is shown and
// painted when made, and deletes itself once closed.
class NoticeBox : public QWidget {
    Q_OBJECT
public:
    NoticeBox(const std::string& text, QWidget* parent = nullptr);
    void setText(const std::string& text);

private:
    QLabel* label_;
};

// Shows a splash model: its picture from the resource table (a plain panel when the picture is
// missing), painted at once, hidden when the model lets it go.
class SplashView : public QSplashScreen {
    Q_OBJECT
public:
    explicit SplashView(SplashScreen& splash);
    ~SplashView() override;

private:
    void follow();
    SplashScreen& splash_;
};

} // namespace tbxui::qt
