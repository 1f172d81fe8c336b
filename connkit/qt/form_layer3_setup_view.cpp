#include "connkit/qt/form_layer3_setup_view.h"

#include "bkcontrols/qt/editor_box_widget.h"

namespace connkit::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeFormLayer3SetupWindow(FormLayer3Setup& form) {
    using bkcontrols::qt::EditorBoxWidget;
    std::map<tbxui::ControlId, QWidget*> boxes;
    auto place = [&](tbxui::ControlId id, bkcontrols::EditorBox& box, const char* name) {
        auto* widget = new EditorBoxWidget(box);
        widget->setObjectName(name);
        boxes[id] = widget;
    };
    place(IDC_L3_MACBOX, form.macBox(), "MACBox");
    place(IDC_L3_IPBOX, form.ipBox(0), "IPBox");
    place(IDC_L3_NETMASKBOX, form.ipBox(1), "NetmaskBox");
    place(IDC_L3_GATEWAYBOX, form.ipBox(2), "GatewayBox");
    place(IDC_L3_PINGTARGETBOX, form.ipBox(3), "PingTargetBox");
    place(IDC_L3_PINGFREQ, form.periodBox(0), "PingFreq");
    place(IDC_L3_SNMPFREQ, form.periodBox(1), "SNMPFreq");
    place(IDC_L3_RIPFREQ, form.periodBox(2), "RIPFreq");
    return std::make_unique<tbxui::qt::FormWindow>(form, std::move(boxes));
}

} // namespace connkit::qt
