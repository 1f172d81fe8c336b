// Check list boxes on a Qt screen: the list the control binder made for the box is drawn as the
// snap-in draws it (the check image, the flows list's icons, grey disabled items and the DHCP
// colours); the binder keeps taking the user's presses and keys to the box's control set.
#pragma once

#include "controls/check_list_box.h"
#include "ui/qt/control_binder.h"

#include <QPixmap>
#include <QStyledItemDelegate>

namespace wickmere::qt {

class CheckListDelegate final : public QStyledItemDelegate {
public:
    // `icons` is the same box when it is an icon check list box, else null.
    CheckListDelegate(const CheckListBox& list, const IconCheckListBox* icons, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CheckListBox& list_;
    const IconCheckListBox* icons_;
    QPixmap checks_; // the three check images side by side
};

// Puts the delegate on the list that `binder` shows for the box; an icon check list box's list
// also stores the selected flow before a press or key may change the selection
// (`IconCheckListBox::StoreBeforeSelectionChange`), and swallows it when the store refuses.
void ShowCheckList(tbxui::qt::ControlBinder& binder, const CheckListBox& list,
                   const IconCheckListBox* icons = nullptr);

} // namespace wickmere::qt
