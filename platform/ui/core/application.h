// The program's own facts (path, name, command line, current directory) and the single
// document the frame windows hold.
#pragma once

#include "ui/core/ui_types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

std::string programPath(); // from /proc/self/exe
std::string programDir();
std::string programBaseName(); // the file name without directory and extension

// The value of a flag given as "/S name", "-S name", "/Sname" or "-Sname", without regard to
// the flag's case; nothing when the flag is absent or has no value.
std::optional<std::string> commandLineFlag(const std::vector<std::string>& args, char flag);

// Facts of the platform that some rules of the programs depend on. This system has every
// feature those rules look for; tests put in others.
struct PlatformFacts {
    int32_t commonControlsMajor = 6; // the common controls' version
    int32_t commonControlsMinor = 0;
    int32_t systemMajor = 5;      // the system version the rules compare against (5.1 and later:
    int32_t systemMinor = 1;      // IPv6 is offered)
    bool legacyFlowLimit = false; // the older system family that holds at most 32,000 flows
    int32_t screenBitsPerPixel = 24;
    bool cjkLanguage = false; // the system's language is Chinese, Japanese or Korean
    // The primary screen: its size in pixels and its logical dots per inch.
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    double screenDpiX = 96;
    double screenDpiY = 96;
    // The system's desktop colour (wait notices are painted in it); this system has none of its
    // own, so the classic one stands.
    Rgb desktopColour{58, 110, 165};
    friend bool operator==(const PlatformFacts&, const PlatformFacts&) = default;
};
const PlatformFacts& platformFacts();
void setPlatformFacts(const PlatformFacts& facts);
// The primary screen's size in twips, the unit forms place windows in.
int32_t screenWidthTwips();
int32_t screenHeightTwips();

// The program's own version (the forms' App.Major, App.Minor and App.Revision); each program
// sets it at start-up.
struct ProgramVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t revision = 0;
    friend bool operator==(const ProgramVersion&, const ProgramVersion&) = default;
};
const ProgramVersion& programVersion();
void setProgramVersion(const ProgramVersion& version);

// Version comparisons as the rules state them: major above, or equal with minor at least.
bool versionAtLeast(int32_t major, int32_t minor, int32_t wantMajor, int32_t wantMinor);

// The program's help file (the forms' App.HelpFile; dialogs open it unless they have their own).
const std::string& applicationHelpFile();
void setApplicationHelpFile(std::string path);

std::string currentDirectory();
bool setCurrentDirectory(const std::string& dir);

// The document's own work; the manager decides when it runs.
class IDocument {
public:
    virtual ~IDocument() = default;
    virtual void deleteContents() = 0;
    virtual bool onNew() = 0;
    virtual bool onOpen(const std::string& path) = 0;
    virtual bool onSave(const std::string& path) = 0;
};

class DocumentManager {
public:
    static constexpr size_t kRecentFiles = 4;

    explicit DocumentManager(IDocument& document) : document_(document) {}

    // Asked before the save question (a running test may have to stop first); false cancels.
    std::function<bool()> beforeSaveQuestion;

    bool newDocument();
    // Opening the path already open (compared without regard to case) asks OK/Cancel first.
    bool open(const std::string& path);
    // Saves under the document's path; a never saved document asks askSavePath for one.
    bool save();
    std::function<std::optional<std::string>()> askSavePath;
    bool saveAs(const std::string& path);
    // The standard save question for a modified document; false when the user cancels.
    bool saveModified();

    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    const std::string& path() const { return path_; }
    std::string title() const; // the file name, or "Untitled"
    const std::vector<std::string>& recentFiles() const { return recent_; }
    void setRecentFiles(std::vector<std::string> files);

private:
    void remember(const std::string& path);

    IDocument& document_;
    std::string path_;
    bool modified_ = false;
    std::vector<std::string> recent_;
};

} // namespace tbxui
