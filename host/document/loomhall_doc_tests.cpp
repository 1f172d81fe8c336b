// The profile's tests as the results views see them: names, types and indexes, the bandwidth
// units and adjustments kept under [RESULT], the snap-in's variable values.
#include "host/document/loomhall_doc.h"

#include "host/document/loomhall_doc_shared.h"
#include "host/results/dao_throughput.h"
#include "tbx/settings/profile.h"
#include "ui/core/path_text.h"

#include <algorithm>

namespace host {

namespace fs = std::filesystem;
namespace profile = tbx::settings::profile;
using namespace doc_shared;

namespace {

// The [RESULT] keys of the test types that keep a bandwidth unit and an adjustment.
struct ResultKeys {
    int32_t type;
    const char* unitKey;
    const char* adjustKey;
};

constexpr ResultKeys kResultKeys[] = {
    {0, "BpsFrameLoss", "BpsAdjFrameLoss"},   {1, "BpsLatency", "BpsAdjLatency"},
    {2, "BpsJitter", "BpsAdjJitter"},         {4, "BpsJmbo", "BpsAdjJmbo"},
    {5, "BpsThroughput", "BpsAdjThroughput"},
};

} // namespace

bool CLoomhallDoc::WriteResultKeys() {
    const SNAPINPROPERTY& p = kit_->Property();
    bool ok = profile::writeString(settingsPath_, "GENERAL", "Signature", p.productName);
    ok = profile::writeString(settingsPath_, "GENERAL", "Version", p.profileVersion) && ok;
    for (const ResultKeys& k : kResultKeys) {
        ok = profile::writeInt(settingsPath_, "RESULT", k.unitKey, bandwidthUnits_[k.type]) && ok;
        ok = profile::writeInt(settingsPath_, "RESULT", k.adjustKey, bpsAdjust_[k.type]) && ok;
    }
    ok = profile::writeInt(settingsPath_, "RESULT", "BandwidthUnit", bandwidthUnit_) && ok;
    return profile::writeString(settingsPath_, "RESULT", "TrackerField", trackerFieldName_) && ok;
}

void CLoomhallDoc::ReadResultKeys() {
    for (const ResultKeys& k : kResultKeys) {
        bandwidthUnits_[k.type] =
            profile::getInt(settingsPath_, "RESULT", k.unitKey, bandwidthUnits_[k.type]);
        bpsAdjust_[k.type] =
            profile::getInt(settingsPath_, "RESULT", k.adjustKey, bpsAdjust_[k.type]);
    }
    bandwidthUnit_ = profile::getInt(settingsPath_, "RESULT", "BandwidthUnit", bandwidthUnit_);
    trackerFieldName_ = profile::getString(settingsPath_, "RESULT", "TrackerField",
                                           trackerFieldName_, kSettingBuffer);
}

int32_t CLoomhallDoc::GetTestType(int32_t index) const {
    const auto& types = kit_->Property().TestTypeList;
    return index >= 0 && index < static_cast<int32_t>(types.size())
               ? static_cast<int32_t>(types[index])
               : -1;
}

int32_t CLoomhallDoc::GetTestIndex(int32_t type) const {
    const auto& types = kit_->Property().TestTypeList;
    const auto at = std::find(types.begin(), types.end(), static_cast<uint32_t>(type));
    return at == types.end() ? -1 : static_cast<int32_t>(at - types.begin());
}

std::string CLoomhallDoc::GetTestName(int32_t index) const {
    const auto& names = kit_->Property().testNames;
    if (index < 0 || index >= static_cast<int32_t>(names.size())) {
        return {};
    }
    if (GetTestType(index) == kThroughputTest) {
        ibenchkit::SnapInChartInfoArray charts;
        if (kit_->SnapIn().GetChartInfo(&charts, kThroughputTest) == tbx::com::S_OK &&
            !charts.empty() && charts[0].AsymmetricTest != 0) {
            return "Asym_" + names[index];
        }
    }
    return names[index];
}

std::string CLoomhallDoc::SnapInTestName(int32_t index) const {
    const auto& names = kit_->Property().testNames;
    return index >= 0 && index < static_cast<int32_t>(names.size()) ? names[index] : std::string();
}

std::string CLoomhallDoc::DocumentTitle() const {
    return pathName_.empty() ? kUntitled
                             : tbxui::pathDisplayText(fs::path(pathName_).filename().string());
}

void CLoomhallDoc::SetBandwidthUnit(int32_t unit, int32_t type) {
    bandwidthUnits_.at(type) = unit == 1 || unit == 2 ? unit - 1 : kDefaultBandwidthUnit;
    modified_ = true;
}

bool CLoomhallDoc::IsChartTest(int32_t index) const {
    if (!kit_) {
        return false;
    }
    const auto& charts = kit_->Property().secondTypeList;
    return std::find(charts.begin(), charts.end(), static_cast<uint32_t>(GetTestType(index))) !=
           charts.end();
}

// Arrives on the run thread: the views are reached on the user-interface thread.
void CLoomhallDoc::UpdateVariantInfo(int16_t type) {
    const auto update = [this, type] {
        const int32_t index = GetTestIndex(type);
        if (IResultsView* view = View(index >= 0 ? index : type)) {
            view->VariantInfoChanged();
        }
    };
    if (services_.dispatcher != nullptr && !services_.dispatcher->isUiThread()) {
        services_.dispatcher->post(update);
    } else {
        update();
    }
}

void CLoomhallDoc::EnableVariantControls() {
    const auto enable = [this] {
        for (const auto& view : views_) {
            if (view) {
                view->EnableVariantControls();
            }
        }
    };
    if (services_.dispatcher != nullptr && !services_.dispatcher->isUiThread()) {
        services_.dispatcher->post(enable);
    } else {
        enable();
    }
}

void CLoomhallDoc::UpdateTrackerFieldName() {
    std::string name;
    Check(kit_->SnapIn().TrackerFieldName(&name));
    trackerFieldName_ = name;
}

void CLoomhallDoc::SetBpsAdjust(int32_t value, int32_t type) {
    bpsAdjust_.at(type) = value;
    modified_ = true;
}

int32_t CLoomhallDoc::BandwidthUnitOf(int32_t type) const { return bandwidthUnits_.at(type); }
int32_t CLoomhallDoc::BpsAdjustOf(int32_t type) const { return bpsAdjust_.at(type); }

ibenchkit::IVantaSnapIn& CLoomhallDoc::ResultsSnapIn() {
    if (!kit_) {
        throw tbx::com::ComError(tbx::com::E_POINTER, ibenchkit::IVantaSnapIn::iid);
    }
    return kit_->SnapIn();
}

void CLoomhallDoc::SetBandwidthChartUnit(int32_t unit) {
    bandwidthUnit_ = unit;
    modified_ = true;
}

} // namespace host
