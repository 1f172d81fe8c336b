// Small pieces of the host's windows: the address edit with its key filter, the hyperlink
// static, and the zip wrapper through which report files are packed into one archive.
#pragma once

#include "archive/zip_library.h"
#include "help/url_launcher.h"
#include "ui/core/control_set.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

// An edit for an IPv4 or IPv6 chassis address. Its key filter lets through, with Ctrl up,
// backspace, "." and the digits of the mode (decimal for IPv4; hexadecimal and ":" for IPv6);
// any other character is dropped with the warning beep. With Ctrl down every key passes.
class CIPEditControl {
public:
    static constexpr size_t kIpv4MaxLength = 15;
    static constexpr size_t kIpv6MaxLength = 39;

    CIPEditControl(tbxui::ControlSet& controls, tbxui::ControlId id);
    void SetMode(bool ipv6);
    bool Ipv6() const { return *ipv6_; }

private:
    tbxui::ControlSet& controls_;
    tbxui::ControlId id_;
    std::shared_ptr<bool> ipv6_;
};

// The text of a failed hyperlink's report for the opener's answer.
std::string HyperlinkFailureText(int answer);

// A static that behaves like a web link: a click opens the target; success marks it visited,
// failure beeps and reports "Unable to open hyperlink:" with the reason. The window declares the
// static with its hyperlink and notify flags.
class CHyperLink {
public:
    CHyperLink(tbxui::ControlSet& controls, tbxui::ControlId id, tbx::help::UrlLauncher& opener);
    // The target; an empty target takes the window text, an empty window text the target.
    void SetURL(std::string target);
    const std::string& URL() const { return target_; }
    bool Visited() const { return visited_; }
    // What a click does.
    void Open();

private:
    tbxui::ControlSet& controls_;
    tbxui::ControlId id_;
    tbx::help::UrlLauncher& opener_;
    std::string target_;
    bool visited_ = false;
};

// Error codes of the zip wrapper.
inline constexpr int kZipLibraryNotReady = 3;

class CInfoZip {
public:
    explicit CInfoZip(tbx::archive::ZipLibraryProvider provider = tbx::archive::LoadZipLibrary)
        : provider_(std::move(provider)) {}
    ~CInfoZip() { FinalizeZip(); }
    CInfoZip(const CInfoZip&) = delete;
    CInfoZip& operator=(const CInfoZip&) = delete;

    // 1 when the zip component is ready; 0 with error 1 (not loaded) or 2 (function missing).
    int InitializeZip();
    // 0 with error 3 when not ready.
    int GetZipDllVersion();
    // Packs the files into one archive; true exactly when it holds every one of them. Problems
    // are shown as "Zip error %d:\n%s".
    bool AddFiles(const std::string& zipFile, const std::vector<std::string>& files);
    int FinalizeZip();
    int LastError() const { return error_; }

private:
    tbx::archive::ZipLibraryProvider provider_;
    std::unique_ptr<tbx::archive::ZipLibrary> library_;
    int error_ = 0;
};

} // namespace host
