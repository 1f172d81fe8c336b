// The hidden form that holds the all-cards grid's pop-up menus: its menu bar's top-level menus
// are only containers, shown at the cursor by position; each chosen item calls one method of the
// grid dialog with the item's index.
#pragma once

#include "ui/core/form.h"
#include "ui/core/form_menu.h"

namespace benchgui {

class FrmAllCd;

// The top-level menus by position.
enum AllCdMenu : int32_t {
    kMenuDuplex = 0,
    kMenuSpeed,
    kMenuProtocol,
    kMenuDialog,
    kMenuAuto,
    kMenuFlow,
    kMenuEdit,
    kMenuMedia,
};

inline constexpr int32_t kProtocolIpxItem = 7;    // "IPX" in "Protocol"
inline constexpr int32_t kRingPropertiesItem = 1; // "+ Ring Properties" in "Dialog"
inline constexpr int32_t kFillItems = 6;          // of "Fill &Increment" and "Fill &Decrement"
inline constexpr int32_t kIPFillItems = 4;

class FrmMenu : public tbxui::Form {
public:
    explicit FrmMenu(FrmAllCd& grid);

    tbxui::FormMenuBar& menus() { return menus_; }
    const tbxui::FormMenuBar& menus() const { return menus_; }

    // The fill sub-menus' captions and items for the MAC or the network address columns.
    void showMacFills();
    void showIPFills();

protected:
    void onLoad() override { menus_.reset(); }

private:
    void choose(const tbxui::FormMenuChoice& choice);

    FrmAllCd& grid_;
    tbxui::FormMenuBar menus_;
};

} // namespace benchgui
