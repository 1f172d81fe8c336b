// The layer-3 dialog: edits the address set under edit (EditedLayer3) in a MAC box, four IP
// boxes and three period boxes. OK reads every box first and changes the set only when all of
// them hold valid values; Cancel leaves it as it was. The edit mode outlives the window.
#pragma once

#include "connkit/layer3.h"

#include "bkcontrols/editor_boxes.h"
#include "ui/core/form.h"

#include <optional>
#include <string>

namespace connkit {

enum FormLayer3SetupIds : tbxui::ControlId {
    IDC_L3_LABELMAC = 1,
    IDC_L3_MACBOX = 2, // slots: the view shows the editor boxes here
    IDC_L3_LABELIP = 3,
    IDC_L3_IPBOX = 4,
    IDC_L3_LABELNETMASK = 5,
    IDC_L3_NETMASKBOX = 6,
    IDC_L3_LABELGATEWAY = 7,
    IDC_L3_GATEWAYBOX = 8,
    IDC_L3_LABELPINGTARGET = 9,
    IDC_L3_PINGTARGETBOX = 10,
    IDC_L3_LABELPINGFREQ = 11,
    IDC_L3_PINGFREQ = 12,
    IDC_L3_UNITPINGFREQ = 13,
    IDC_L3_LABELSNMPFREQ = 14,
    IDC_L3_SNMPFREQ = 15,
    IDC_L3_UNITSNMPFREQ = 16,
    IDC_L3_LABELRIPFREQ = 17,
    IDC_L3_RIPFREQ = 18,
    IDC_L3_UNITRIPFREQ = 19,
    IDC_L3_COMMANDOK = 20,
    IDC_L3_COMMANDCANCEL = 21,
};

class FormLayer3Setup : public tbxui::Form {
public:
    static constexpr int32_t kPeriodMax = 65536; // tenths of a second
    static constexpr char kInvalidMAC[] =
        "Invalid MAC address format! The correct format is six groups of two hexadecimal digits "
        "separated by blanks";
    static constexpr int kIPBoxes = 4;
    static constexpr int kPeriodBoxes = 3;

    FormLayer3Setup();

    bool EditMode() const { return editMode_; }
    void setEditMode(bool value) { editMode_ = value; }

    bkcontrols::MACEditorBox& macBox() { return macBox_; }
    // 0 IP, 1 netmask, 2 gateway, 3 ping target.
    bkcontrols::IPEditorBox& ipBox(int i) { return ipBoxes_[i]; }
    // 0 ping, 1 SNMP, 2 RIP.
    bkcontrols::NumberEditorBox& periodBox(int i) { return periodBoxes_[i]; }

    static std::optional<MACArray> parseMAC(const std::string& text);
    static std::optional<IPArray> parseIP(const std::string& text);

protected:
    void onLoad() override;

private:
    void ok();
    // Shows which box holds what; false after the message.
    bool refuse(tbxui::ControlId label, const std::string& reason);

    bool editMode_ = true;
    bkcontrols::MACEditorBox macBox_;
    std::array<bkcontrols::IPEditorBox, kIPBoxes> ipBoxes_;
    std::array<bkcontrols::NumberEditorBox, kPeriodBoxes> periodBoxes_;
};

FormLayer3Setup& formLayer3Setup();

} // namespace connkit
