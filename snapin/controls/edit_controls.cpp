#include "controls/edit_controls.h"

namespace wickmere {

namespace {

// A rule of the platform's hexadecimal edit modes; an unknown mode lets everything through.
const tbxui::CharacterRule& hexEditRule(int32_t mode) {
    const bool known = mode >= 0 && size_t(mode) < tbxui::kHexEditModes.size();
    return tbxui::kHexEditModes[known ? size_t(mode) : 0];
}

} // namespace

void FilteredEdit::SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id) {
    controls_ = &controls;
    id_ = id;
    controls.setEditFilter(id, filter_);
}

void FilteredEdit::ApplyTextColour(uint32_t colour) {
    if (controls_ == nullptr) {
        return;
    }
    // A colour of its own is drawn on the window background; none keeps the default colours.
    controls_->setColours(id_,
                          colour == kNoTextColour
                              ? std::nullopt
                              : std::optional<tbxui::Rgb>(tbxui::Rgb::fromPacked(colour)),
                          std::nullopt);
}

CAdvHexEdit::CAdvHexEdit() : FilteredEdit(std::make_shared<tbxui::OverwriteHexFilter>(kModeHex)) {}

void CAdvHexEdit::SetMode(uint32_t mode) {
    m_mode = mode;
    FilterAs<tbxui::OverwriteHexFilter>().setMode(mode);
}

void CAdvHexEdit::SetTextColour(uint32_t colour) {
    m_textColour = colour;
    ApplyTextColour(colour);
}

CEditBinary::CEditBinary()
    : FilteredEdit(std::make_shared<tbxui::CharacterFilter>(tbxui::kBinaryRule)) {}

CEditFloat::CEditFloat()
    : FilteredEdit(std::make_shared<tbxui::CharacterFilter>(tbxui::kFloatRule)) {}

CEditSimpleHex::CEditSimpleHex()
    : FilteredEdit(std::make_shared<tbxui::CharacterFilter>(tbxui::kSimpleHexRule)) {}

CHexEdit::CHexEdit()
    : FilteredEdit(std::make_shared<tbxui::CharacterFilter>(hexEditRule(kAnyText))) {}

void CHexEdit::SetInputMode(int32_t mode) {
    inputMode = mode;
    FilterAs<tbxui::CharacterFilter>().setRule(hexEditRule(mode));
}

void CHexEdit::SetTextColour(uint32_t colour) {
    textColour = colour;
    ApplyTextColour(colour);
}

CIPv6AddrEdit::CIPv6AddrEdit()
    : FilteredEdit(std::make_shared<tbxui::CharacterFilter>(tbxui::kIpv6Rule)) {}

CNumericEdit::CNumericEdit() : FilteredEdit(std::make_shared<tbxui::NumericFilter>()) {}

void ListItemEditCtrl::SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id,
                                       Ended ended) {
    const auto end = [&controls, id, ended = std::move(ended)](bool taken) {
        if (ended && controls.isVisible(id)) {
            ended(taken);
        }
    };
    controls.setKeyFilter(id, [end](tbxui::ControlId, const tbxui::KeyPress& key) {
        if (key.vk == kVkReturn || key.vk == kVkEscape) {
            end(key.vk == kVkReturn);
        }
        return true;
    });
    controls.on(id, tbxui::Notify::KillFocus, [end](const tbxui::ControlEvent&) { end(true); });
}

void CColorStatic::SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id) {
    controls.setColours(id, kTextColour, std::nullopt);
}

void CButtonEx::SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id,
                                SelectionHandler handler) {
    controls.on(
        id, tbxui::Notify::Click,
        [handler = std::move(handler)](const tbxui::ControlEvent& e) { handler(e.shift ? 1 : 0); });
}

} // namespace wickmere
