// The three "SETUP : ..." dialogs that collect a layer-2 header for a new custom frame: Ethernet
// (EtherTemp), IEEE 802.3 length with LLC and SNAP (LLCSnapDlg) and PPP or Cisco HDLC
// (PPPHeaderDlg). Each keeps its fields as texts, turns typed letters into capitals, filters its
// MAC and hexadecimal fields as they change, and writes its header at the start of a block.
#pragma once

#include "flow_editor/header_templates.h"

#include "ui/core/dialog.h"

#include <cstddef>
#include <cstdint>

namespace wickmere::flow_editor {

// What the three dialogs share: the "0x" hexadecimal fields, the MAC edits and the buttons.
class HeaderTemplateDlg : public tbxui::Dialog {
public:
    enum : tbxui::ControlId { IDC_HT_DEFAULT = 1600, IDC_HT_OK = 1, IDC_HT_CANCEL = 2 };

    // Writes the header at offset 0 of the block; false, and nothing written, for a missing or
    // too small block.
    virtual bool BuildHeader(uint8_t* block, size_t size) const = 0;

protected:
    explicit HeaderTemplateDlg(const char* title);
    void AddMacEdit(tbxui::ControlId id);
    void AddHexField(tbxui::ControlId id, size_t characters, bool readOnly = false);
    void AddDecimalField(tbxui::ControlId id);
    // The "&Default", "O&K" and "&Cancel" buttons.
    void AddButtons();
    // "&Default": the fields go back to their defaults and the controls show them.
    virtual void PutDefaults() = 0;
    // A hexadecimal field's text in capitals, cut at its first non-hexadecimal character, the
    // caret at its end.
    void OnHexChange(tbxui::ControlId id);

private:
    void OnMacChange(tbxui::ControlId id);
    bool filtering_ = false;
};

class EtherTemp final : public HeaderTemplateDlg {
public:
    static constexpr const char* kTitle = "SETUP : Ethernet Protocol Header";
    enum : tbxui::ControlId {
        IDC_ET_SOURCE = 1610,
        IDC_ET_DESTINATION,
        IDC_ET_TYPE,
        IDC_ET_TYPE_LABEL,
        IDC_ET_TYPE_PREFIX,
        IDC_ET_SOURCE_LABEL,
        IDC_ET_DESTINATION_LABEL,
    };
    EtherTemp();
    EthernetTemplate fields;
    bool BuildHeader(uint8_t* block, size_t size) const override;

protected:
    void doExchange(tbxui::DataExchange& dx) override;
    void PutDefaults() override;
};

class LLCSnapDlg final : public HeaderTemplateDlg {
public:
    static constexpr const char* kTitle = "SETUP : LLC-SNAP Header";
    enum : tbxui::ControlId {
        IDC_LS_SOURCE = 1620,
        IDC_LS_DESTINATION,
        IDC_LS_LENGTH,
        IDC_LS_DSAP,
        IDC_LS_SSAP,
        IDC_LS_CONTROL,
        IDC_LS_OUI,
        IDC_LS_PID,
        IDC_LS_DSAP_LABEL,
        IDC_LS_SSAP_LABEL,
        IDC_LS_CONTROL_LABEL,
        IDC_LS_OUI_LABEL,
        IDC_LS_PID_LABEL,
        IDC_LS_SOURCE_LABEL,
        IDC_LS_DESTINATION_LABEL,
        IDC_LS_LENGTH_LABEL,
        IDC_LS_PREFIX, // the first of five "0x" statics
    };
    static constexpr uint32_t kLargestLength = 65535;
    LLCSnapDlg();
    LlcSnapTemplate fields;
    bool BuildHeader(uint8_t* block, size_t size) const override;

protected:
    void doExchange(tbxui::DataExchange& dx) override;
    void PutDefaults() override;
};

class PPPHeaderDlg final : public HeaderTemplateDlg {
public:
    static constexpr const char* kTitle = "SETUP : PPP (Point to Point Protocol) Header";
    enum : tbxui::ControlId {
        IDC_PH_STANDARD = 1650,
        IDC_PH_CISCO,
        IDC_PH_STANDARD_VALUE,
        IDC_PH_PROTOCOL,
        IDC_PH_CISCO_VALUE,
        IDC_PH_PROTOCOL_LABEL,
        IDC_PH_PREFIX, // the first of three "0x" statics
    };
    PPPHeaderDlg();
    PppTemplate fields;
    bool BuildHeader(uint8_t* block, size_t size) const override;

protected:
    void onInit() override;
    void doExchange(tbxui::DataExchange& dx) override;
    void PutDefaults() override;

private:
    void OnChoice();
    void OnProtocolChange();
};

// Runs the template dialog of the table's choice over the new frame's block: true when it was
// accepted (its header written) or no template was chosen.
enum class HeaderTemplate : int32_t { kEthernet = 0, kLlcSnap = 1, kPos = 2, kNone = 3 };
bool RunHeaderTemplate(tbxui::IDialogRunner& runner, HeaderTemplate choice, uint8_t* block,
                       size_t size);

} // namespace wickmere::flow_editor
