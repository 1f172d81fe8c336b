#include "ui/qt/dialog_runner.h"

#include "ui/core/status_panel.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/slot_views.h"
#include "ui/qt/wizard_window.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace tbxui::qt {

DialogWindow::DialogWindow(Dialog& dialog, QWidget* parent,
                           const std::map<ControlId, QWidget*>& supplied)
    : QDialog(parent), dialog_(dialog), binder_(new ControlBinder(dialog.controls(), this)) {
    setWindowTitle(toQt(dialog.title()));
    auto* layout = new QVBoxLayout(this);
    // The grids and lists the presenter declares fill the slots the caller did not.
    std::map<ControlId, QWidget*> slotWidgets = slotGridViews(dialog.slotGrids());
    slotWidgets.merge(slotListViews(dialog.slotLists()));
    for (const auto& [slot, widget] : supplied) {
        if (const auto it = slotWidgets.find(slot); it != slotWidgets.end()) {
            delete it->second;
            slotWidgets.erase(it);
        }
        slotWidgets.emplace(slot, widget);
    }
    layout->addWidget(binder_->buildForm(this, slotWidgets));
    if (dialog.fixedSize()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    if (dialog.windowButtons()) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
        // A dialog with a help topic of its own offers the Help button.
        if (dialog.helpContext() != 0) {
            buttons->addButton(QDialogButtonBox::Help)->setObjectName(QStringLiteral("IDHELP"));
        }
        connect(buttons, &QDialogButtonBox::accepted, this, &DialogWindow::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &DialogWindow::reject);
        connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { dialog_.pressHelp(); });
        layout->addWidget(buttons);
    }
    // A dialog with a size of its own opens at it, in dialog units of its font.
    if (const std::optional<DialogUnits> size = dialog.controls().layout().size) {
        resize(pixelsOf(*size, font()).expandedTo(sizeHint()));
    }
    // F1 is the Help command in every dialog.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { dialog_.pressHelp(); });
    // However the dialog ends (a button, a control's handler, the presenter), the window closes.
    dialog_.addEndListener(this, [this](int32_t code) { QDialog::done(code); });
}

DialogWindow::~DialogWindow() {
    dialog_.removeEndListener(this);
    delete binder_;
}

void DialogWindow::done(int code) {
    if (dialog_.isOpen()) {
        dialog_.endDialog(code); // closes the window through the listener
    } else {
        QDialog::done(dialog_.result());
    }
}

void DialogWindow::accept() { dialog_.pressOk(); }

void DialogWindow::reject() { dialog_.pressCancel(); }

void DialogWindow::closeEvent(QCloseEvent* event) {
    dialog_.pressClose();
    if (dialog_.isOpen()) {
        event->ignore();
    } else {
        event->accept();
    }
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (plain && enter && dialog_.controls().userEnter()) {
        return;
    }
    QDialog::keyPressEvent(event);
}

int32_t QtDialogRunner::runModal(Dialog& dialog) {
    if (auto* wizard = dynamic_cast<Wizard*>(&dialog)) {
        return runWizard(*wizard);
    }
    dialog.begin();
    if (!dialog.isOpen()) {
        return dialog.result();
    }
    DialogWindow window(dialog, owner_);
    if (onShown) {
        QTimer::singleShot(0, &window, [this, &window] { onShown(window); });
    }
    window.exec();
    return dialog.result();
}

int32_t QtDialogRunner::runWizard(Wizard& wizard) {
    wizard.begin();
    if (!wizard.isOpen()) {
        return wizard.result();
    }
    WizardWindow window(wizard, owner_);
    if (onWizardShown) {
        QTimer::singleShot(0, &window, [this, &window] { onWizardShown(window); });
    }
    window.exec();
    return wizard.result();
}

namespace {

// The benchmark library's status panels in the UI gallery, as they open and while a test runs:
// the frame-test panel and the signalling tests' panel.
const StatusPanelLayout kBenchPanel{"DefaultStatusPanel",
                                    "Status Panel",
                                    {{"Packet Size:", 113},
                                     {"Total Trials:", 115},
                                     {"Current Trial :", 106},
                                     {"Rep:", 114, true},
                                     {"Activity:", 105},
                                     {"Last Failed :", 107},
                                     {"    Current :", 108},
                                     {"Last Passed :", 109}},
                                    998,
                                    "&Abort",
                                    DialogUnits{149, 138}};
const StatusPanelLayout kSignallingPanel{"DefaultSigStatusPanel",
                                         "Status Panel",
                                         {{"Total Trials:", 115},
                                          {"Current Trial :", 106},
                                          {"Rep:", 114, true},
                                          {"Time:", 200},
                                          {"Activity:", 105},
                                          {"Last Failed :", 107},
                                          {"Current :", 108},
                                          {"Last Passed :", 109}},
                                         998,
                                         "&Abort",
                                         DialogUnits{149, 138}};

using PanelTexts = std::vector<std::pair<int32_t, const char*>>;

GallerySample panelSample(const StatusPanelLayout& layout, const PanelTexts& texts) {
    std::shared_ptr<Dialog> panel = makeStatusPanel(layout);
    for (const auto& [id, text] : texts) {
        panel->controls().setText(id, text);
    }
    GallerySample s;
    s.window = std::make_unique<DialogWindow>(*panel);
    s.controls = &panel->controls();
    s.keep = std::move(panel);
    return s;
}

const GalleryRegistration kPanelOpened("Status panel", "opened",
                                       [] { return panelSample(kBenchPanel, {}); });
const GalleryRegistration kPanelRunning("Status panel", "running", [] {
    return panelSample(kBenchPanel, {{113, "1518"},
                                     {115, "20"},
                                     {106, "3"},
                                     {114, "1"},
                                     {105, "Transmitting"},
                                     {107, "100.00 %"},
                                     {108, "75.00 %"},
                                     {109, "50.00 %"}});
});
const GalleryRegistration kSignallingPanelRunning("Status panel", "signalling test running", [] {
    return panelSample(kSignallingPanel, {{115, "5"},
                                          {106, "2"},
                                          {114, "1"},
                                          {200, "7"},
                                          {105, "Placing calls"},
                                          {107, "60 call setups / port"},
                                          {108, "55 call setups / port"},
                                          {109, "50 call setups / port"}});
});

} // namespace

} // namespace tbxui::qt
