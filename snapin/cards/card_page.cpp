#include "cards/card_page.h"

#include "cards/chassis_slots.h"
#include "cards/pos_dialogs.h"
#include "controls/value_prompt.h"
#include "core/setup.h"
#include "ports/atm_dialogs.h"
#include "ports/atm_setup_page.h"
#include "sheet/page_host.h"

namespace wickmere {

using tbxui::ControlKind;

CCard::CCard(PageContext context)
    : SetupPage(kCardsPage), context_(context), changeBus_(context.changeBus),
      grid_(std::make_unique<CPortGrid>(context, flags_)),
      slots_(std::make_unique<ChassisSlotAccess>()) {
    grid_->SetSlotAccess(slots_.get());
    grids.push_back(grid_.get());
    tbxui::ControlSet& c = controls();
    c.add(IDC_CARDS_SHOW, ControlKind::Static, "Show columns for:");
    c.add(IDC_CARDS_ETHERNET, ControlKind::Check, "Ethernet");
    c.add(IDC_CARDS_POS, ControlKind::Check, "POS");
    c.add(IDC_CARDS_ATM, ControlKind::Check, "ATM");
    c.add(IDC_CARDS_BGP, ControlKind::Check, "BGP");
    for (tbxui::ControlId id : {IDC_CARDS_ETHERNET, IDC_CARDS_POS, IDC_CARDS_ATM, IDC_CARDS_BGP}) {
        c.setCheck(id, 1);
        c.on(id, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) { OnShowColumns(); });
    }
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({control(IDC_CARDS_SHOW), control(IDC_CARDS_ETHERNET), control(IDC_CARDS_POS),
                     control(IDC_CARDS_ATM), control(IDC_CARDS_BGP), stretch()}),
                slot(IDC_CARDS_GRID).stretched(1)}),
        DialogUnits{302, 207}});
    WireDialogs();
    followed_.push_back(
        changeBus_.Follow(kTestLoadsChanged, [this] { flags_.testLoadsChanged = 1; }));
}

CCard::~CCard() = default;

void CCard::WireDialogs() {
    CPortGrid::Hooks hooks;
    hooks.customPathSignal = [this]() -> std::optional<std::string> {
        tbxui::IDialogRunner* runner = context_.host.DialogRunner();
        CPathSignalCustomDlg dialog;
        if (runner == nullptr || runner->runModal(dialog) != tbxui::IDOK) {
            return std::nullopt;
        }
        return dialog.text;
    };
    hooks.customTpid = [this]() -> std::optional<std::string> {
        tbxui::IDialogRunner* runner = context_.host.DialogRunner();
        numdlg dialog(context_.host.Loomhall());
        dialog.promptKind = numdlg::kRxVlanEtherType;
        dialog.valueText = numdlg::kDefaultEtherType;
        if (runner == nullptr || dialog.DoModal(*runner) != tbxui::IDOK) {
            return std::nullopt;
        }
        return dialog.valueText;
    };
    hooks.pppSetup = [this](int32_t port) {
        tbxui::IDialogRunner* runner = context_.host.DialogRunner();
        CPortData* data = context_.setup.GetPort(port);
        if (runner == nullptr || data == nullptr) {
            return false;
        }
        CPPPSetup dialog(*data, [this] {
            if (auto* host = context_.host.Loomhall()) {
                host->SetDocumentModified(1);
            }
        });
        return runner->runModal(dialog) == tbxui::IDOK;
    };
    hooks.idleCell = [this](int32_t port) {
        tbxui::IDialogRunner* runner = context_.host.DialogRunner();
        if (runner == nullptr) {
            return false;
        }
        ATMIdleCellDlg dialog(context_.setup, port);
        return runner->runModal(dialog) == tbxui::IDOK && dialog.Stored();
    };
    grid_->SetHooks(std::move(hooks));
}

void CCard::onCreate() {
    grid_->OnGridInitialUpdate();
    OnShowColumns();
    onEnable(context_.host.Sheet().SetupEnabled() != 0);
}

void CCard::OnShowColumns() {
    const tbxui::ControlSet& c = controls();
    m_ethernetColumns = c.check(IDC_CARDS_ETHERNET);
    m_posColumns = c.check(IDC_CARDS_POS);
    m_atmColumns = c.check(IDC_CARDS_ATM);
    m_bgpColumns = c.check(IDC_CARDS_BGP);
    grid_->ShowColumnFamilies(m_ethernetColumns != 0, m_atmColumns != 0, m_posColumns != 0,
                              m_bgpColumns != 0);
}

bool CCard::onKillActive() {
    if (!grid_->SavePortInfo()) {
        return false;
    }
    PublishChanges();
    return true;
}

int32_t CCard::SaveSettings() {
    if (!grid_->HasWindow()) {
        return 1;
    }
    ApplyChanges();
    return grid_->SavePortInfo() ? 1 : 0;
}

void CCard::PublishChanges() {
    const auto publish = [this](int32_t& flag, int32_t code) {
        if (flag != 0) {
            flag = 0;
            changeBus_.Publish(code);
        }
    };
    publish(flags_.portNameChanged, kPortNamesChanged);
    publish(flags_.readStateChanged, kReadStatesChanged);
    publish(flags_.ipv6Changed, kIpv6Changed);
    flags_.macChanged = 0;
    publish(flags_.cardModelChanged, kIpv6Changed);
    if (flags_.atmPortsChanged != 0) {
        flags_.atmPortsChanged = 0;
        if (auto* atm = dynamic_cast<ATMSetup*>(context_.host.Sheet().GetPage(kAtmPage))) {
            atm->SetReload();
        }
    }
}

void CCard::ApplyChanges() {
    if (flags_.testLoadsChanged != 0) {
        flags_.testLoadsChanged = 0;
        grid_->RefreshTestLoadCells();
    }
    if (flags_.bgpColumnRefresh != 0) {
        flags_.bgpColumnRefresh = 0;
        grid_->RefreshBgpColumn();
    }
}

} // namespace wickmere
