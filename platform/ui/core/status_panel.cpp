#include "ui/core/status_panel.h"

#include "ui/core/installed_service.h"

#include <utility>

namespace tbxui {

namespace {

InstalledService<IStatusPanels, MemoryStatusPanels> installedPanels;

class PanelDialog : public Dialog {
public:
    explicit PanelDialog(const StatusPanelLayout& layout) {
        setTitle(layout.caption);
        setWindowButtons(false); // its own button, when it has one, aborts
        std::vector<LayoutNode> rows;
        int32_t row = -1;
        ControlId label = -1; // labels take ids of their own, below every field's
        for (const StatusPanelLayout::Field& f : layout.fields) {
            controls().add(label, ControlKind::Static, f.label);
            controls().add(f.id, ControlKind::Static);
            const bool beside = f.besidePrevious && row >= 0;
            row += beside ? 0 : 1;
            rows.push_back(fieldOfStatic(label--, f.id).at(row, beside ? 2 : 0));
        }
        std::vector<LayoutNode> panel{grid(std::move(rows))};
        if (layout.button != 0) {
            controls().add(layout.button, ControlKind::Button, layout.buttonText);
            controls().on(layout.button, Notify::Click,
                          [this](const ControlEvent&) { pressCancel(); });
            panel.push_back(tbxui::row({stretch(), control(layout.button), stretch()}));
        }
        controls().setLayout({column(std::move(panel)), layout.size});
    }

protected:
    void onInit() override {}
};

} // namespace

std::unique_ptr<Dialog> makeStatusPanel(const StatusPanelLayout& layout) {
    return std::make_unique<PanelDialog>(layout);
}

IStatusPanels& statusPanels() { return installedPanels.get(); }

void installStatusPanels(IStatusPanels* panels) { installedPanels.install(panels); }

bool MemoryStatusPanels::open(const StatusPanelLayout& layout, std::function<void()> onClose) {
    if (open_) {
        return false;
    }
    open_ = true;
    texts_.clear();
    if (layout.button != 0) {
        texts_[layout.button] = layout.buttonText;
    }
    onClose_ = std::move(onClose);
    opened.push_back(layout.name);
    return true;
}

void MemoryStatusPanels::setText(ControlId id, std::string_view text) {
    if (open_) {
        texts_[id] = text;
    }
}

std::string MemoryStatusPanels::text(ControlId id) const {
    auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

void MemoryStatusPanels::destroy() {
    open_ = false;
    onClose_ = nullptr;
}

void MemoryStatusPanels::userClose() {
    if (!open_) {
        return;
    }
    auto handler = std::exchange(onClose_, nullptr);
    open_ = false;
    if (handler) {
        handler();
    }
}

DialogStatusPanels::DialogStatusPanels(IModelessDialogs& windows) : windows_(windows) {}

DialogStatusPanels::~DialogStatusPanels() { release(); }

bool DialogStatusPanels::open(const StatusPanelLayout& layout, std::function<void()> onClose) {
    if (isOpen()) {
        return false;
    }
    release(); // a closed panel's window lingers hidden until now: never inside its own events
    panel_ = makeStatusPanel(layout);
    onClose_ = std::move(onClose);
    panel_->addEndListener(this, [this](int32_t) {
        // The user closed it: the window hides, then the library hears of it.
        windows_.hide(*panel_);
        if (auto handler = std::exchange(onClose_, nullptr)) {
            handler();
        }
    });
    windows_.show(*panel_, {.frameless = false, .toolWindow = false});
    return true;
}

bool DialogStatusPanels::isOpen() const { return panel_ != nullptr && panel_->isOpen(); }

void DialogStatusPanels::setText(ControlId id, std::string_view text) {
    if (isOpen() && panel_->controls().has(id)) {
        panel_->controls().setText(id, text);
    }
}

std::string DialogStatusPanels::text(ControlId id) const {
    return panel_ != nullptr && panel_->controls().has(id) ? panel_->controls().text(id)
                                                           : std::string();
}

void DialogStatusPanels::destroy() {
    if (!isOpen()) {
        return;
    }
    onClose_ = nullptr;
    panel_->removeEndListener(this);
    panel_->endDialog(IDCANCEL); // the window closes; it goes at the next open
    windows_.hide(*panel_);
}

void DialogStatusPanels::release() {
    if (panel_ != nullptr) {
        panel_->removeEndListener(this);
        windows_.destroy(*panel_);
        panel_.reset();
    }
}

} // namespace tbxui
