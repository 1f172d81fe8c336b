#include "flow_editor/header_page.h"

#include "core/flow_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"

#include "ui/core/prompt.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace wickmere::flow_editor {

namespace {

constexpr std::array<int32_t, 7> kStackingKinds = {42, 47, 49, 50, 63, 66, 67};
constexpr int32_t kStackingRangeFirst = 69;
constexpr int32_t kStackingRangeLast = 76;

} // namespace

bool IsStackingCardKind(int32_t cardKind) {
    return std::ranges::find(kStackingKinds, cardKind) != kStackingKinds.end() ||
           (cardKind >= kStackingRangeFirst && cardKind <= kStackingRangeLast);
}

std::string FormatText(const char* format, int64_t value) {
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

HeaderPage::HeaderPage(std::string caption, PageContext context)
    : FlowPage(std::move(caption)), context_(context), setup_(context.setup) {}

int32_t HeaderPage::SelectedType(const CFlowData& flow) const {
    ITrafficView* traffic = Traffic();
    return traffic != nullptr ? traffic->FlowTypeFromControls() : flow.GetFlowType();
}

bool HeaderPage::TrafficBox(VariableBox box) const {
    const ITrafficView* traffic = Traffic();
    return traffic != nullptr && traffic->IsVariableChecked(box);
}

bool HeaderPage::CyclicChecked() const {
    const ITrafficView* traffic = Traffic();
    return traffic != nullptr && traffic->IsCyclicChecked();
}

tbxui::IDialogRunner* HeaderPage::Runner() const {
    return runner_ != nullptr ? runner_ : context_.host.Sheet().DialogRunner();
}

void HeaderPage::Notice(const std::string& text) const { context_.host.Ask(text, kNoticeType); }

void HeaderPage::MarkModified() const {
    if (!loading_ && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

bool HeaderPage::UpdateData(bool toData) {
    tbxui::DataExchange dx(controls(), tbxui::prompts(), toData);
    DoDataExchange(dx);
    return dx.ok();
}

void HeaderPage::PutBack(tbxui::ControlId id, const std::string& text) {
    const bool was = loading_;
    loading_ = true;
    controls().setText(id, text);
    loading_ = was;
    controls().setTextSelection(id, 0, int32_t(text.size()));
    controls().setFocus(id);
}

} // namespace wickmere::flow_editor
