// numdlg: the one-field prompt that asks for a count of flow or custom-frame copies, or for the
// hexadecimal EtherType of received VLAN frames. Its refusals go through the host's message box.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ibenchkit {
class ILoomhall;
}

namespace wickmere {

class numdlg final : public tbxui::Dialog {
public:
    enum PromptKind : int32_t { kFlowCopies = 0, kRxVlanEtherType = 1, kFrameCopies = 2 };
    enum Control : tbxui::ControlId {
        IDC_VALUE = 603,
        IDC_CAUTION = 1287,
        IDC_PROMPT = 1288,
    };
    static constexpr int32_t kDialogId = 363;
    static constexpr int32_t kMinCopies = 1;
    static constexpr int32_t kMaxCopies = 1999;
    static constexpr size_t kCopiesLimit = 4;
    static constexpr size_t kHexLimit = 6;     // "0x" and four digits
    static constexpr size_t kHexDigitsMax = 4; // two bytes
    static constexpr size_t kExchangeLimit = 6;
    static constexpr int32_t kMessageType = 48; // OK with the exclamation icon
    static constexpr const char* kDefaultEtherType = "0x8100";
    static constexpr const char* kRangeMessage = "Please enter a value between 1 and 1999.";
    static constexpr const char* kTooLongMessage =
        "\"E-Type\" value can only be 2 bytes long in HEX.";
    static constexpr const char* kNotHexMessage = "Please enter 2-byte value in HEX.";

    // Messages go to the host (null: none is shown, the refusal stays).
    explicit numdlg(ibenchkit::ILoomhall* host);

    int32_t promptKind = kFlowCopies; // set before the dialog runs
    std::string valueText = "1";
    int32_t value = 1;

    int32_t DoModal(tbxui::IDialogRunner& runner) { return runner.runModal(*this); }

    // The edit's text after a change, as the kind filters it, with the caret where the last
    // removed character stood; nothing when nothing was removed.
    struct Filtered {
        std::string text;
        int32_t caret = 0;
    };
    static std::optional<Filtered> FilterText(int32_t kind, std::string_view text);

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnChangeValue();
    bool Refuse(const char* message);
    bool AcceptCount(const std::string& text);
    bool AcceptEtherType(const std::string& text);

    ibenchkit::ILoomhall* host_;
};

} // namespace wickmere
