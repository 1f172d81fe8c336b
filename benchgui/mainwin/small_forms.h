// The small windows of the main window: the splash shown during start-up, the about box with the
// libraries' versions, the notice that unused cards were released, and the borderless wait
// notice. Each centres itself on the screen when it loads.
#pragma once

#include "benchgui/core/port_names.h"

#include "ui/core/form.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace benchgui {

inline constexpr char kNoticeLine1[] = "Copyright (c) Brannock Systems.";
inline constexpr char kNoticeLine2[] = "All rights reserved.";

enum SplashIds : tbxui::ControlId {
    IDC_SPLASH_PICTURE1 = 1,
    IDC_SPLASH_LBLVERSION,
    IDC_SPLASH_LBLPLATFORM,
    IDC_SPLASH_NOTICE1,
    IDC_SPLASH_NOTICE2,
};

// Where the splash's labels stand, in twips from the window's top.
struct SplashGeometry {
    int32_t versionTop = 0;
    int32_t platformTop = 0;
    int32_t notice1Top = 0;
    int32_t notice2Top = 0;
    int32_t height = 0;
    int32_t width = 0;
};

class FrmSplash : public tbxui::Form {
public:
    static constexpr int32_t kPictureWidth = 7575;
    static constexpr int32_t kPictureHeight = 5175;
    static constexpr int32_t kNoticeHeight = 195; // one line of Arial 7.5
    static constexpr int32_t kDesignWidth = 7680;
    FrmSplash();
    const SplashGeometry& geometry() const { return geometry_; }
    // The picture as loaded (a narrower picture narrows the window).
    int32_t pictureWidth = kPictureWidth;

protected:
    void onLoad() override;

private:
    SplashGeometry geometry_;
};

enum AboutIds : tbxui::ControlId {
    IDC_ABOUT_PICTURE1 = 1,
    IDC_ABOUT_LBLVERSION,
    IDC_ABOUT_NOTICE1,
    IDC_ABOUT_NOTICE2,
    IDC_ABOUT_APIVERSION,
    IDC_ABOUT_LIBRARYVERSION,
    IDC_ABOUT_SHOWCARDS,
    IDC_ABOUT_OK,
};

// What the about box reads of the program.
struct AboutSources {
    std::function<std::optional<std::string>()> benchVersion;
    std::function<std::optional<std::string>()> chassisVersion;
    std::function<PortInfoList()> ports;
    std::function<void()> showCardVersions; // the connection components' card sheet
};

class FrmAbout : public tbxui::Form {
public:
    static constexpr int32_t kPictureWidth = 7620;
    explicit FrmAbout(AboutSources sources);

protected:
    void onLoad() override;

private:
    AboutSources sources_;
};

enum FormMsgIds : tbxui::ControlId {
    IDC_MSG_PICTURE = 1,
    IDC_MSG_LABEL0,
    IDC_MSG_LABEL1,
    IDC_MSG_OK
};

class FormMsg : public tbxui::Form {
public:
    FormMsg();

protected:
    void onLoad() override;
};

enum FormInfoIds : tbxui::ControlId { IDC_INFO_LABELINFO = 1 };

class FormInfo : public tbxui::Form {
public:
    static constexpr int32_t kWidth = 4995;
    static constexpr int32_t kHeight = 735;
    FormInfo();
    void ShowInfoString(const std::string& text);
};

} // namespace benchgui
