#include "benchgui/mainwin/small_forms.h"

#include "benchgui/core/module_data.h"
#include "benchgui/mainwin/input_filters.h"
#include "benchgui/mainwin/picture_ids.h"
#include "benchgui/mainwin/version_text.h"

#include "ui/core/application.h"

#include <algorithm>

namespace benchgui {

using namespace tbxui;

namespace {

constexpr char kPlatformText[] = "32-bit Windows Platform ";
// Whole points only: 10.5 and 7.5 points show as 10 and 7.
const ControlFont kVersionFont{"Arial", 10, true};
const ControlFont kSmallFont{"Arial", 7, false};

} // namespace

FrmSplash::FrmSplash() {
    setBorder(FormBorder::None);
    setSize(kDesignWidth, kPictureHeight);
    ControlSet& c = controls();
    c.add(IDC_SPLASH_PICTURE1, ControlKind::Static);
    c.setPicture(IDC_SPLASH_PICTURE1, kPictureProduct);
    c.add(IDC_SPLASH_LBLVERSION, ControlKind::Static).align = TextAlign::Centre;
    c.setFont(IDC_SPLASH_LBLVERSION, kVersionFont);
    c.add(IDC_SPLASH_LBLPLATFORM, ControlKind::Static, kPlatformText).align = TextAlign::Centre;
    c.setFont(IDC_SPLASH_LBLPLATFORM, kSmallFont);
    c.add(IDC_SPLASH_NOTICE1, ControlKind::Static, kNoticeLine1);
    c.add(IDC_SPLASH_NOTICE2, ControlKind::Static, kNoticeLine2);
    for (const ControlId id : {IDC_SPLASH_NOTICE1, IDC_SPLASH_NOTICE2}) {
        c.setFont(id, kSmallFont);
    }
    c.setLayout({column({control(IDC_SPLASH_PICTURE1), control(IDC_SPLASH_LBLVERSION),
                         control(IDC_SPLASH_LBLPLATFORM), control(IDC_SPLASH_NOTICE1),
                         control(IDC_SPLASH_NOTICE2)}),
                 std::nullopt});
}

void FrmSplash::onLoad() {
    const int32_t width = std::min(placement().width, pictureWidth);
    const int32_t h = kNoticeHeight;
    const int32_t p = kPictureHeight;
    geometry_ = {p + h / 2, p + 2 * h, p + 3 * h, p + 4 * h, p + 6 * h, width};
    setSize(width, geometry_.height);
    CenterForm(*this);
    controls().setText(IDC_SPLASH_LBLVERSION, SplashVersionText());
}

FrmAbout::FrmAbout(AboutSources sources) : sources_(std::move(sources)) {
    setCaption("About Benchwise");
    setBorder(FormBorder::Fixed);
    ControlSet& c = controls();
    c.add(IDC_ABOUT_PICTURE1, ControlKind::Static);
    c.setPicture(IDC_ABOUT_PICTURE1, kPictureProduct);
    c.add(IDC_ABOUT_LBLVERSION, ControlKind::Static).align = TextAlign::Centre;
    c.setFont(IDC_ABOUT_LBLVERSION, kVersionFont);
    c.add(IDC_ABOUT_NOTICE1, ControlKind::Static, kNoticeLine1);
    c.add(IDC_ABOUT_NOTICE2, ControlKind::Static, kNoticeLine2);
    c.add(IDC_ABOUT_APIVERSION, ControlKind::Static);
    c.add(IDC_ABOUT_LIBRARYVERSION, ControlKind::Static);
    c.add(IDC_ABOUT_SHOWCARDS, ControlKind::Button, "Card Versions...");
    c.setToolTip(IDC_ABOUT_SHOWCARDS, "Display Tessels' firmware versions");
    c.add(IDC_ABOUT_OK, ControlKind::Button, "OK");
    c.setDefaultButton(IDC_ABOUT_OK);
    c.setCancelButton(IDC_ABOUT_OK);
    c.on(IDC_ABOUT_OK, Notify::Click, [this](const ControlEvent&) { unload(UnloadMode::Code); });
    c.on(IDC_ABOUT_SHOWCARDS, Notify::Click, [this](const ControlEvent&) {
        if (sources_.showCardVersions) {
            sources_.showCardVersions();
        }
    });
    c.setLayout({column({control(IDC_ABOUT_PICTURE1), control(IDC_ABOUT_LBLVERSION),
                         control(IDC_ABOUT_NOTICE1), control(IDC_ABOUT_NOTICE2),
                         grid({field("Benchmark API version:", IDC_ABOUT_APIVERSION),
                               field("Chassis library version:", IDC_ABOUT_LIBRARYVERSION)}),
                         buttonRow({IDC_ABOUT_SHOWCARDS, IDC_ABOUT_OK})}),
                 std::nullopt});
}

void FrmAbout::onLoad() {
    // Sized by its controls: as wide as the picture and the margins around it.
    CenterForm(*this);
    ControlSet& c = controls();
    c.setText(IDC_ABOUT_LBLVERSION, AboutVersionText());
    // Each step stands alone: one that cannot be made leaves its label as it was.
    if (const auto v = sources_.benchVersion ? sources_.benchVersion() : std::nullopt) {
        c.setText(IDC_ABOUT_APIVERSION, *v);
    }
    if (const auto v = sources_.chassisVersion ? sources_.chassisVersion() : std::nullopt) {
        c.setText(IDC_ABOUT_LIBRARYVERSION, *v);
    }
    const PortInfoList ports = sources_.ports ? sources_.ports() : PortInfoList{};
    c.setEnabled(IDC_ABOUT_SHOWCARDS, std::ranges::any_of(ports, IsUsablePort));
}

FormMsg::FormMsg() {
    setCaption(kAppTitle);
    setBorder(FormBorder::Fixed);
    ControlSet& c = controls();
    c.add(IDC_MSG_PICTURE, ControlKind::Static);
    c.setPicture(IDC_MSG_PICTURE, kPictureInformation);
    c.add(IDC_MSG_LABEL0, ControlKind::Static,
          "Cards not currently selected have just been released.");
    c.add(IDC_MSG_LABEL1, ControlKind::Static,
          "This option can be changed in Preferences Tessel Reservation Options.");
    c.add(IDC_MSG_OK, ControlKind::Button, "OK");
    c.setDefaultButton(IDC_MSG_OK);
    c.on(IDC_MSG_OK, Notify::Click, [this](const ControlEvent&) { unload(UnloadMode::Code); });
    c.setLayout({column({row({control(IDC_MSG_PICTURE),
                              column({control(IDC_MSG_LABEL0), control(IDC_MSG_LABEL1)})}),
                         buttonRow({IDC_MSG_OK})}),
                 std::nullopt});
}

void FormMsg::onLoad() { CenterForm(*this); }

FormInfo::FormInfo() {
    setBorder(FormBorder::None);
    setSize(kWidth, kHeight);
    setBackColour(platformFacts().desktopColour);
    controls().add(IDC_INFO_LABELINFO, ControlKind::Static).align = TextAlign::Centre;
    controls().setColours(IDC_INFO_LABELINFO, std::nullopt, platformFacts().desktopColour);
    controls().setLayout({group("", control(IDC_INFO_LABELINFO)), std::nullopt});
}

void FormInfo::ShowInfoString(const std::string& text) {
    controls().setText(IDC_INFO_LABELINFO, text);
}

} // namespace benchgui
