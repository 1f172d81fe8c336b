#include "connkit/form_connecting.h"

#include "ui/core/application.h"

namespace connkit {

// The label text is the highlighted-text colour on the desktop colour.
constexpr tbxui::Rgb kHighlightedText{255, 255, 255};

FormConnecting::FormConnecting() {
    using namespace tbxui;
    setBorder(FormBorder::None);
    setSize(kWidthTwips, kHeightTwips);
    const Rgb desktop = platformFacts().desktopColour;
    setBackColour(desktop);
    ControlSet& c = controls();
    c.add(IDC_CONNECTING_LABEL1, ControlKind::Static, kPleaseWait).align = TextAlign::Centre;
    ControlState& connection = c.add(IDC_CONNECTING_LABELTBX, ControlKind::Static);
    connection.align = TextAlign::Centre;
    connection.elided = true; // a long description is cut short, the notice kept
    for (const ControlId id : {IDC_CONNECTING_LABEL1, IDC_CONNECTING_LABELTBX}) {
        c.setColours(id, kHighlightedText, desktop);
    }
    c.setLayout({column({control(IDC_CONNECTING_LABEL1), control(IDC_CONNECTING_LABELTBX)}),
                 std::nullopt}); // sized in twips as a form
}

void FormConnecting::ConnectingTo(const std::string& text) {
    load();
    controls().setText(IDC_CONNECTING_LABELTBX, text);
}

FormConnecting& formConnecting() {
    static FormConnecting form;
    return form;
}

} // namespace connkit
