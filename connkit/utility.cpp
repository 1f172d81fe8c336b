#include "connkit/utility.h"

#include "connkit/form_card_version.h"
#include "connkit/form_connect.h"
#include "connkit/form_connect_confirm.h"
#include "connkit/form_connecting.h"
#include "connkit/form_def_files.h"
#include "connkit/form_layer3_setup.h"
#include "connkit/form_slot_status.h"
#include "connkit/tarnbox_list.h"
#include "connkit/ui_services.h"

#include "tbx/ck/error.h"

namespace connkit {
namespace {

constexpr int16_t kModeless = 0;
constexpr int16_t kModal = 1;

// The connect list as one text: each connection text followed by a blank.
std::string connectListText() {
    std::string text;
    const com::Ref<ITarnboxList> list = ConnectList();
    for (int32_t i = 1; i <= list->getCount(); ++i) {
        text += list->Item(i)->getConnectionString() + " ";
    }
    return text;
}

// Shows the connection editor. An editable showing after which the connect list reads
// differently makes the next connect ask for confirmation again. Every step that fails is
// passed over.
void showConnectionEditor(int16_t style, bool editable, const std::function<void()>& help) {
    auto step = [](const auto& fn) {
        try {
            fn();
        } catch (const std::exception&) {
        }
    };
    FormConnect& form = formConnect();
    step([&] { form.setEditMode(editable); });
    if (help) {
        step(help);
    }
    std::string before;
    if (editable) {
        step([&] { before = connectListText(); });
    }
    step([&] {
        if (style == kModeless) {
            showModeless(form);
        } else {
            showModal(form);
        }
    });
    if (editable) {
        step([&] {
            if (connectListText() != before) {
                formConnectConfirm().setDoNotShow(false);
            }
        });
    }
}

} // namespace

Utility::Utility() : store_(&tbx::settings::Store::user()) {}

com::Ref<ITarnboxList> Utility::CloneTBXConnectionList() {
    const com::Ref<ITarnboxList> clone = com::makeObject<TarnboxList>();
    const com::Ref<ITarnboxList> list = ConnectList();
    for (int32_t i = 1; i <= list->getCount(); ++i) {
        clone->Add(list->Item(i));
    }
    return clone;
}

void Utility::ShowWaitForConnectingDialog(ck::Variant& /*parent*/) {
    showModeless(formConnecting());
}

void Utility::UnloadWaitForConnectingDialog() { formConnecting().unload(tbxui::UnloadMode::Code); }

ck::Variant Utility::ShowDefaultFilesDialog() {
    FormDefFiles& form = formDefFiles();
    form.setUseDefaultFiles(useDefFiles_);
    form.setDefConfigPath(defConfigPath_);
    form.setDefResultsPath(defResultsPath_);
    showModal(form);
    // Whichever button closed it: Cancel has put back the values it was given.
    useDefFiles_ = form.UseDefaultFiles();
    defConfigPath_ = form.DefConfigPath();
    defResultsPath_ = form.DefResultsPath();
    return {};
}

void Utility::ShowCardVersionDialog(com::Ref<IPortList>& portlistx) {
    FormCardVersion& form = formCardVersion();
    form.setPorts(portlistx); // the connection list stays as it was
    showModal(form);
}

void Utility::ShowControllerAndCardInfoDialog(com::Ref<ITarnboxList>& tbxlist,
                                              com::Ref<IPortList>& portlistx) {
    FormCardVersion& form = formCardVersion();
    form.setPorts(portlistx);
    form.setBTXList(tbxlist);
    showModal(form);
}

void Utility::ShowControllerAndCardInfoDialogEx(com::Ref<ITarnboxList>& tbxlist,
                                                com::Ref<IPortList>& portlistx,
                                                const std::string& cardModelx, int32_t majorx,
                                                int32_t minorx, int32_t buildx) {
    FormCardVersion& form = formCardVersion();
    form.setPorts(portlistx);
    form.setBTXList(tbxlist);
    form.setMajorCardModel(cardModelx);
    form.SetVersionNumbersToCheck(cardModelx, majorx, minorx, buildx);
    showModal(form);
}

void Utility::SelectVersionSheet(VersionSheetNameTabs shnum) {
    formCardVersion().SelectVersionSheet(shnum);
}

void Utility::ShowLayer3SetupDialog(ILayer3* l3, std::optional<bool> bEditable) {
    SetEditedLayer3(com::Ref<ILayer3>(l3));
    FormLayer3Setup& form = formLayer3Setup();
    form.setEditMode(bEditable.value_or(true));
    showModal(form);
}

void Utility::SetCardInfoHelp(const std::string& helpFileName, int32_t helpID) {
    setComponentHelpFile(helpFileName); // one file for every dialog, this one's too
    formCardVersion().setHelpContext(helpID);
}

bool Utility::ShowConnectionConfirmDialog() {
    FormConnectConfirm& form = formConnectConfirm();
    if (form.DoNotShow()) {
        return true;
    }
    showModal(form);
    return form.OKHit();
}

void Utility::SetConnectConfirmHelp(const std::string& helpFileName, int32_t helpID) {
    setComponentHelpFile(helpFileName);
    formConnectConfirm().setHelpContext(helpID);
}

void Utility::ShowConnectionDialog(std::optional<int16_t> style, std::optional<bool> bEditable) {
    showConnectionEditor(style.value_or(kModal), bEditable.value_or(true), {});
}

void Utility::ShowConnectionDialog2(int16_t style, bool bEditable, const std::string& helpFile,
                                    int16_t helpID) {
    showConnectionEditor(style, bEditable, [&] { SetConnectionDialogHelp(helpFile, helpID); });
}

void Utility::SetConnectionDialogHelp(const std::string& helpFileName, int32_t helpID) {
    setComponentHelpFile(helpFileName);
    formConnect().setHelpContext(helpID);
}

void Utility::ShowSlotStatusDialog(com::Ref<ITarnboxList>& tbxlist,
                                   com::Ref<IPortList>& portlistx) {
    FormSlotStatus& form = formSlotStatus();
    form.setPorts(portlistx);
    form.setBTXList(tbxlist);
    showModal(form);
}

bool Utility::getPortStatusChanged() { return formSlotStatus().PortStatusChanged(); }

void Utility::SetCardReserveHelp(const std::string& helpFileName, int32_t helpID) {
    setComponentHelpFile(helpFileName);
    formSlotStatus().setHelpContext(helpID);
}

} // namespace connkit
