// The connection list editor: the list of chassis connections with a check mark for those to be
// connected, their order, and a row of controls that adds a serial or a TCP connection. It edits
// the lines of the whole list and, on OK, rebuilds the whole list and the connect list from them.
// The dialog object and its edit mode outlive its window.
#pragma once

#include "bkcontrols/editor_boxes.h"
#include "ui/core/form.h"
#include "ui/core/image_list.h"

#include <functional>
#include <string>

namespace connkit {

enum FormConnectIds : tbxui::ControlId {
    IDC_CONNECT_LISTCONNECTIONS = 1,
    IDC_CONNECT_COMMANDUP = 2,
    IDC_CONNECT_COMMANDDOWN = 3,
    IDC_CONNECT_COMMANDREMOVE = 4,
    IDC_CONNECT_OPTIONSERIAL = 5,
    IDC_CONNECT_OPTIONIP = 6,
    IDC_CONNECT_LABELCOMMPORT = 7,
    IDC_CONNECT_COMBOCOMMPORT = 8,
    IDC_CONNECT_LABELCOMMSPEED = 9,
    IDC_CONNECT_COMBOSPEED = 10,
    IDC_CONNECT_LABELIP = 11,
    IDC_CONNECT_IPBOX = 12, // a slot: the view shows ipBox() here, beside the IP label
    IDC_CONNECT_LABELPORT = 13,
    IDC_CONNECT_NUMBERBOX = 14, // and numberBox() here, beside the port label
    IDC_CONNECT_LABEL1 = 15,
    IDC_CONNECT_TEXTDESCRIPTION = 16,
    IDC_CONNECT_COMMANDADD = 17,
    IDC_CONNECT_COMMANDOK = 18,
    IDC_CONNECT_COMMANDCANCEL = 19,
};

class FormConnect : public tbxui::Form {
public:
    static constexpr int32_t kWidthTwips = 5385; // the client area
    static constexpr int32_t kHeightTwips = 5040;
    static constexpr int32_t kTcpPortMax = 65535; // the largest TCP port, the number box's most
    static constexpr char kInvalidStoredIP[] = "Invalid IP address in the list. Item removed.";
    static constexpr char kInvalidTcpPort[] =
        "Invalid TCP port. The port must be a number from 1 to 65535.";
    static constexpr char kInvalidCommPort[] =
        "Invalid Comm Port. The port must read COM and a number from 1.";

    FormConnect();

    static constexpr int32_t kPictureWidth = 16, kPictureHeight = 15;

    bool EditMode() const { return editMode_; }
    const tbxui::ImageList& listButtonPictures() const { return listButtonPictures_; }
    void setEditMode(bool value) { editMode_ = value; }
    // Rebuilds the whole list and the connect list from the lines.
    void GetSelectedTBXList();

    bkcontrols::IPEditorBox& ipBox() { return ipBox_; }
    bkcontrols::NumberEditorBox& numberBox() { return numberBox_; }
    // The address editor lost the focus to the control with this name; on a bad address the
    // view gets the focus back to it through giveIPBoxFocus.
    void ipBoxLostFocus(const std::string& takerName);
    std::function<void()> giveIPBoxFocus;
    // The two editors show exactly when the IP controls do.
    bool ipControlsVisible() { return controls().isVisible(IDC_CONNECT_LABELIP); }
    // The address editor or the number editor took the focus.
    void editorGotFocus();
    std::string helpFilePath() const override;

protected:
    void onLoad() override;

private:
    void AddConnectionLine(const std::string& text, bool checked, bool showMessages);
    void UpdateListButtons();
    void ShowSerialControls(bool serial);
    void add();
    void move(int32_t by);
    void remove();
    void ok();
    // The text of the add controls as a connection line; nothing, after telling the user, when
    // a port does not fit.
    std::optional<std::string> lineFromAddControls();
    void error(const std::string& text);
    // The up arrow, the down arrow and the red cross of the list buttons.
    void addListButtonPictures();

    bool editMode_ = true;
    tbxui::ImageList listButtonPictures_;
    bkcontrols::IPEditorBox ipBox_;
    bkcontrols::NumberEditorBox numberBox_;
};

FormConnect& formConnect();

} // namespace connkit
