#include "connkit/qt/form_connect_view.h"

#include "bkcontrols/qt/editor_box_widget.h"
#include "ui/qt/control_binder.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

namespace connkit::qt {
namespace {

using bkcontrols::qt::EditorBoxWidget;

// Tells the form when an editor takes or loses the focus, and shows the editors exactly when
// the form shows its IP controls.
class EditorsLink : public QObject, public tbxui::IControlObserver {
public:
    EditorsLink(FormConnect& form, tbxui::qt::FormWindow& window, EditorBoxWidget& ip,
                EditorBoxWidget& number)
        : QObject(&window), form_(form), window_(window), ip_(ip), number_(number) {
        ip_.installEventFilter(this);
        number_.installEventFilter(this);
        form_.controls().addObserver(this);
        form_.giveIPBoxFocus = [this] { ip_.setFocus(); };
        mirror();
    }
    ~EditorsLink() override {
        form_.controls().removeObserver(this);
        form_.giveIPBoxFocus = nullptr;
    }

    void controlChanged(tbxui::ControlId id, tbxui::Property what) override {
        if (id == IDC_CONNECT_LABELIP && what == tbxui::Property::Visible) {
            mirror();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            form_.editorGotFocus();
        } else if (event->type() == QEvent::FocusOut && watched == &ip_) {
            form_.ipBoxLostFocus(takerName(QApplication::focusWidget()));
        }
        return false;
    }

private:
    void mirror() {
        const bool shown = form_.ipControlsVisible();
        ip_.setVisible(shown);
        number_.setVisible(shown);
    }
    std::string takerName(const QWidget* taker) const {
        if (taker == nullptr) {
            return {};
        }
        if (taker == window_.binder().widget(IDC_CONNECT_COMMANDOK)) {
            return "CommandOK";
        }
        if (taker == window_.binder().widget(IDC_CONNECT_COMMANDCANCEL)) {
            return "CommandCancel";
        }
        return {};
    }

    FormConnect& form_;
    tbxui::qt::FormWindow& window_;
    EditorBoxWidget& ip_;
    EditorBoxWidget& number_;
};

} // namespace

std::unique_ptr<tbxui::qt::FormWindow> makeFormConnectWindow(FormConnect& form) {
    auto* ip = new EditorBoxWidget(form.ipBox());
    auto* number = new EditorBoxWidget(form.numberBox());
    ip->setObjectName("IPBox");
    number->setObjectName("NumberBox");
    // However narrow the window, each editor shows a whole address or port number.
    const QFontMetrics metrics(ip->font());
    constexpr int kTextMargins = 12; // the frame and the text margins of a line edit
    ip->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000.000.000.000")) +
                        kTextMargins);
    number->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("65536")) + kTextMargins);
    auto window = std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_CONNECT_IPBOX, ip},
                                                   {IDC_CONNECT_NUMBERBOX, number}});
    new EditorsLink(form, *window, *ip, *number);
    return window;
}

} // namespace connkit::qt
