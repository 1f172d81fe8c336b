// How a window's controls are laid out: rows and columns, titled group boxes, labels tied to their
// controls, spin arrows beside their edits, button rows, spans and stretch, and the window's size
// in dialog units. Kept as plain data beside the presenter; the Qt back end builds it with its
// layouts, tests read it without any back end.
#pragma once

#include "ui/core/ui_types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

class ControlSet;

enum class LayoutKind : uint8_t {
    Column,  // children top to bottom
    Row,     // children left to right
    Grid,    // children in cells; a field takes two columns, its label and its control
    Group,   // a group box with a title around its one child
    Field,   // a label and the control it names, with the control's spin arrows beside it
    Control, // a control on its own (check boxes, buttons, statics)
    Buttons, // a row of buttons at the right end
    Slot,    // a widget the window's view supplies (a table), by id
    Stretch, // spare room
    // Children on top of each other in one place, as large as the largest of them with all its
    // controls on show, so the window keeps its size whichever shows. With a control (a tab
    // strip) only the child at the strip's selection shows; without, each shows as its
    // controls do (frames of which the window shows one at a time).
    Stack,
};

struct LayoutNode {
    LayoutKind kind = LayoutKind::Column;
    ControlId control = 0; // Field, Control, Slot; a Group shown only with it; a Stack's tab strip
    std::string text;      // a Group's title; a Field's label text
    ControlId labelStatic = 0; // a Field labelled by a static of the set instead of a text
    ControlId spin = 0;        // a Field's spin arrows, placed right beside the control
    std::vector<ControlId> buttons;
    bool wrap = false; // a static whose text wraps at the width it is given
    int32_t stretch = 0;
    // Grid cells: -1 puts the child on the next row; a column span of -1 reaches the last column.
    int32_t row = -1;
    int32_t column = 0;
    int32_t rowSpan = 1;
    int32_t columnSpan = 1;
    std::vector<LayoutNode> children;

    // Placement in a grid, and stretch in a row or column.
    LayoutNode at(int32_t r, int32_t c, int32_t rows = 1, int32_t columns = 1) &&;
    LayoutNode stretched(int32_t factor) &&;
    LayoutNode wrapped() &&;
};

// A window size in dialog units: a quarter of the font's average character width across and an
// eighth of its height down.
struct DialogUnits {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(DialogUnits, DialogUnits) = default;
};

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

PixelSize toPixels(DialogUnits units, int32_t averageCharWidth, int32_t charHeight);

struct WindowLayout {
    LayoutNode root;
    std::optional<DialogUnits> size; // the window's size where it has one of its own
};

// Builders, so a description reads like the window it describes.
LayoutNode column(std::vector<LayoutNode> children);
LayoutNode row(std::vector<LayoutNode> children);
LayoutNode grid(std::vector<LayoutNode> children);
LayoutNode group(std::string title, LayoutNode inner);
LayoutNode field(std::string label, ControlId id, ControlId spin = 0);
LayoutNode fieldOfStatic(ControlId labelStatic, ControlId id, ControlId spin = 0);
LayoutNode control(ControlId id);
LayoutNode buttonRow(std::vector<ControlId> ids);
LayoutNode slot(ControlId id);
LayoutNode stretch();
// The pages of a tab strip, in the order of its tabs.
LayoutNode pages(ControlId tabs, std::vector<LayoutNode> children);
// Frames that lie on top of each other.
LayoutNode stacked(std::vector<LayoutNode> children);

// The layout a window gets without a description of its own: one grid in window order, a static
// followed by a control becoming that control's label, a spin following its edit standing beside
// it, and consecutive buttons making a button row.
WindowLayout defaultLayout(const ControlSet& controls);

// Reading a description.
const LayoutNode* findControl(const LayoutNode& root, ControlId id); // the node placing it
// The label shown for a control: its field's text or static; empty when it has none.
std::string labelOf(const WindowLayout& layout, const ControlSet& controls, ControlId id);
// The title of the innermost group box holding a control; empty when none does.
std::string groupOf(const WindowLayout& layout, ControlId id);
// Every label and group title the description shows itself (statics of the set excluded).
std::vector<std::string> layoutTexts(const LayoutNode& root);
// Every control the description places, in order, spins and buttons included.
std::vector<ControlId> placedControls(const LayoutNode& root);
// Whether child `index` of a stack shows: a page while its tab strip selects it, a frame while a
// control it places is on show.
bool stackChildShown(const LayoutNode& stack, size_t index, const ControlSet& controls);

} // namespace tbxui
