#include "connkit/qt/form_card_version_view.h"

#include "ui/qt/workbook_view.h"

#include <QEvent>

namespace connkit::qt {
namespace {

constexpr int32_t kTwipsPerPixel = 15; // at 96 dots an inch

// Hands the window's inner size to the form on every resize.
class ResizeLink : public QObject {
public:
    ResizeLink(FormCardVersion& form, QWidget& window) : QObject(&window), form_(form) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const auto* window = static_cast<QWidget*>(watched);
            form_.resize(window->width() * kTwipsPerPixel, window->height() * kTwipsPerPixel);
        }
        return false;
    }

private:
    FormCardVersion& form_;
};

} // namespace

std::unique_ptr<tbxui::qt::FormWindow> makeFormCardVersionWindow(FormCardVersion& form) {
    auto* grid = new tbxui::qt::WorkbookView(form.book());
    grid->setObjectName("F1Book1");
    auto window = std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_CARDVER_F1BOOK1, grid}});
    new ResizeLink(form, *window);
    return window;
}

} // namespace connkit::qt
