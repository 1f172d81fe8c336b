#include "tbxctrls/control_registry.h"

#include <map>
#include <memory>

namespace tbxctrls {

namespace {

// Every character 8 pixels wide, lines 16 high: the measure when no GUI installed one.
struct PlainMeasure : IFontMeasure {
    int32_t charWidth(const FontSpec&, bool, uint8_t) const override { return 8; }
    int32_t lineHeight(const FontSpec&) const override { return 16; }
};

// Timers that never fire: without a GUI nothing drags.
struct IdleTimers : tbxui::TimerService {
    void start(int32_t, int32_t, bool, std::function<void()>) override {}
    void stop(int32_t) override {}
    bool isActive(int32_t) const override { return false; }
};

struct Registry {
    PlainMeasure plainMeasure;
    tbxui::MemoryClipboard memoryClipboard;
    IdleTimers idleTimers;
    ControlServices services{&plainMeasure, &memoryClipboard, &idleTimers, nullptr};
    std::map<WindowHandle, std::unique_ptr<HexEditor>> editors;
    std::map<WindowHandle, std::unique_ptr<Ip4Window>> addresses;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void installControlServices(const ControlServices& s) {
    Registry& r = registry();
    r.services.measure = s.measure != nullptr ? s.measure : &r.plainMeasure;
    r.services.clipboard = s.clipboard != nullptr ? s.clipboard : &r.memoryClipboard;
    r.services.timers = s.timers != nullptr ? s.timers : &r.idleTimers;
    r.services.printer = s.printer;
}

const ControlServices& controlServices() { return registry().services; }

HexEditor& hexEditorFor(WindowHandle window) {
    Registry& r = registry();
    auto& slot = r.editors[window];
    if (!slot) {
        slot = std::make_unique<HexEditor>(*r.services.measure, *r.services.clipboard,
                                           *r.services.timers);
    }
    return *slot;
}

Ip4Window& ip4WindowFor(WindowHandle window, uint32_t style) {
    Registry& r = registry();
    auto& slot = r.addresses[window];
    if (!slot) {
        slot = std::make_unique<Ip4Window>(*r.services.measure, *r.services.clipboard, style);
    }
    return *slot;
}

void windowDestroyed(WindowHandle window) {
    registry().editors.erase(window);
    registry().addresses.erase(window);
}

bool hasHexEditor(WindowHandle window) { return registry().editors.contains(window); }

} // namespace tbxctrls
