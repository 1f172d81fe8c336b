#include "ui/qt/form_window.h"

#include "ui/core/desktop.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/qt_text.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tbxui::qt {

namespace {

Qt::WindowFlags flagsOf(FormBorder border) {
    switch (border) {
    case FormBorder::Fixed:
        return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint;
    case FormBorder::ToolWindow:
        return Qt::Tool;
    case FormBorder::None:
        return Qt::Tool | Qt::FramelessWindowHint;
    case FormBorder::Sizable:
        break;
    }
    return Qt::Window;
}

} // namespace

FormWindow::FormWindow(Form& form, QWidget* parent) : FormWindow(form, {}, parent) {}

FormWindow::FormWindow(Form& form, const std::map<ControlId, QWidget*>& supplied, QWidget* parent)
    : QWidget(parent, flagsOf(form.border())), form_(form),
      binder_(new ControlBinder(form.controls(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(binder_->buildForm(this, supplied));
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { form_.pressHelp(); });
    form_.addObserver(this);
    formChanged();
}

FormWindow::~FormWindow() {
    form_.removeObserver(this);
    delete binder_;
}

void FormWindow::formChanged() {
    setWindowTitle(toQt(form_.caption()));
    setEnabled(form_.enabled());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, form_.backColour()
                                       ? toQColor(*form_.backColour())
                                       : style()->standardPalette().color(QPalette::Window));
    setPalette(pal);
    setAutoFillBackground(form_.backColour().has_value());
    if (form_.mousePointer() == Form::kPointerHourglass) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
    // Twips become pixels with the screen's logical dots per inch. Until the window first shows,
    // each change places it anew; from then on the form's placement is applied when it changes,
    // and any other change of the form (its caption, its mouse pointer) leaves the window where
    // and as large as the user has it.
    const TwipsRect& at = form_.placement();
    const Placement placement{at, form_.moved(), form_.centredOnScreen()};
    if (shown_ && placement == applied_) {
        if (form_.visible() != isVisible()) {
            setVisible(form_.visible());
        }
        return;
    }
    applied_ = placement;
    if (at.width > 0 && at.height > 0) {
        resize(twipsToPixels(at.width, logicalDpiX()), twipsToPixels(at.height, logicalDpiY()));
    }
    if (form_.moved()) {
        move(twipsToPixels(at.left, logicalDpiX()), twipsToPixels(at.top, logicalDpiY()));
    } else if (form_.centredOnScreen()) {
        // Sized by its controls (or by its view): centred in twips by the size it shows at, for
        // a window sized by its controls the size its layout asks for as far as the screen
        // allows.
        if (!shown_ && (!testAttribute(Qt::WA_Resized) || size() == layoutSize_)) {
            adjustSize();
            layoutSize_ = size();
        }
        const QSize size = this->size();
        const int32_t width = pixelsToTwips(size.width(), logicalDpiX());
        const int32_t height = pixelsToTwips(size.height(), logicalDpiY());
        move(twipsToPixels(screenWidthTwips() / 2 - width / 2, logicalDpiX()),
             twipsToPixels(screenHeightTwips() / 2 - height / 2, logicalDpiY()));
    }
    if (form_.visible() != isVisible()) {
        setVisible(form_.visible());
    }
    shown_ = shown_ || isVisible();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (form_.unload(UnloadMode::CloseBox)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (plain && ((enter && form_.controls().userEnter()) ||
                  (key == Qt::Key_Escape && form_.controls().userEscape()))) {
        return;
    }
    QWidget::keyPressEvent(event);
}

void showModalUntilHidden(QWidget& window, Form& form, const std::function<void()>& shown) {
    struct Ending : IFormObserver {
        Form& form;
        QEventLoop loop;
        explicit Ending(Form& f) : form(f) { form.addObserver(this); }
        ~Ending() override { form.removeObserver(this); }
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;
        void formChanged() override {
            if (!form.visible()) {
                loop.quit();
            }
        }
    } ending(form);
    window.setWindowModality(Qt::ApplicationModal);
    form.show();
    if (form.visible()) { // not unloaded while loading
        if (shown) {
            shown();
        }
        ending.loop.exec();
    }
    window.setWindowModality(Qt::NonModal);
}

void QtFormRunner::showModal(Form& form) {
    FormWindow window(form, owner_);
    showModalUntilHidden(window, form, [this, &window] {
        if (onShown) {
            QTimer::singleShot(0, &window, [this, &window] { onShown(window); });
        }
    });
}

namespace {

// A form in the UI gallery: labelled boxes, a check box and its buttons, in the default layout.
GallerySample formSample() {
    auto form = std::make_shared<Form>();
    ControlSet& c = form->controls();
    c.add(1, ControlKind::Static, "Chassis &name:");
    c.add(2, ControlKind::Edit, "lab-chassis-1");
    c.add(3, ControlKind::Static, "&Address:");
    c.add(4, ControlKind::IpAddress);
    c.add(5, ControlKind::Check, "Connect at start-up");
    c.add(6, ControlKind::Button, "Connect");
    c.add(7, ControlKind::Button, "Close");
    form->setCaption("Connection");
    GallerySample s;
    s.window = std::make_unique<FormWindow>(*form);
    s.controls = &form->controls();
    s.keep = std::move(form);
    return s;
}

const GalleryRegistration kForm("Form", "connection", formSample);

} // namespace

} // namespace tbxui::qt
