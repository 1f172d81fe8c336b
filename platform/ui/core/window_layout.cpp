#include "ui/core/window_layout.h"

#include "ui/core/control_set.h"

#include <algorithm>
#include <functional>

namespace tbxui {

LayoutNode LayoutNode::at(int32_t r, int32_t c, int32_t rows, int32_t columns) && {
    row = r;
    column = c;
    rowSpan = rows;
    columnSpan = columns;
    return std::move(*this);
}

LayoutNode LayoutNode::stretched(int32_t factor) && {
    stretch = factor;
    return std::move(*this);
}

LayoutNode LayoutNode::wrapped() && {
    wrap = true;
    return std::move(*this);
}

PixelSize toPixels(DialogUnits units, int32_t averageCharWidth, int32_t charHeight) {
    return {units.width * averageCharWidth / 4, units.height * charHeight / 8};
}

namespace {

LayoutNode container(LayoutKind kind, std::vector<LayoutNode> children) {
    LayoutNode n;
    n.kind = kind;
    n.children = std::move(children);
    return n;
}

bool standsAlone(ControlKind k) {
    return k == ControlKind::Static || k == ControlKind::Button || k == ControlKind::Check ||
           k == ControlKind::Radio;
}

// Visits every node, depth first, with the titles of the groups around it.
void walk(const LayoutNode& node, std::vector<const LayoutNode*>& groups,
          const std::function<void(const LayoutNode&, const std::vector<const LayoutNode*>&)>& fn) {
    fn(node, groups);
    if (node.kind == LayoutKind::Group) {
        groups.push_back(&node);
    }
    for (const LayoutNode& child : node.children) {
        walk(child, groups, fn);
    }
    if (node.kind == LayoutKind::Group) {
        groups.pop_back();
    }
}

void walk(const LayoutNode& root, const std::function<void(const LayoutNode&)>& fn) {
    std::vector<const LayoutNode*> groups;
    walk(root, groups, [&fn](const LayoutNode& n, const auto&) { fn(n); });
}

bool places(const LayoutNode& n, ControlId id) {
    switch (n.kind) {
    case LayoutKind::Field:
        return n.control == id || n.spin == id || n.labelStatic == id;
    case LayoutKind::Control:
    case LayoutKind::Slot:
        return n.control == id;
    case LayoutKind::Buttons:
        return std::ranges::find(n.buttons, id) != n.buttons.end();
    default:
        return false;
    }
}

} // namespace

LayoutNode column(std::vector<LayoutNode> children) {
    return container(LayoutKind::Column, std::move(children));
}

LayoutNode row(std::vector<LayoutNode> children) {
    return container(LayoutKind::Row, std::move(children));
}

LayoutNode grid(std::vector<LayoutNode> children) {
    return container(LayoutKind::Grid, std::move(children));
}

LayoutNode group(std::string title, LayoutNode inner) {
    LayoutNode n = container(LayoutKind::Group, {});
    n.text = std::move(title);
    n.children.push_back(std::move(inner));
    return n;
}

LayoutNode field(std::string label, ControlId id, ControlId spin) {
    LayoutNode n = container(LayoutKind::Field, {});
    n.text = std::move(label);
    n.control = id;
    n.spin = spin;
    return n;
}

LayoutNode fieldOfStatic(ControlId labelStatic, ControlId id, ControlId spin) {
    LayoutNode n = field({}, id, spin);
    n.labelStatic = labelStatic;
    return n;
}

LayoutNode control(ControlId id) {
    LayoutNode n = container(LayoutKind::Control, {});
    n.control = id;
    return n;
}

LayoutNode buttonRow(std::vector<ControlId> ids) {
    LayoutNode n = container(LayoutKind::Buttons, {});
    n.buttons = std::move(ids);
    return n;
}

LayoutNode slot(ControlId id) {
    LayoutNode n = container(LayoutKind::Slot, {});
    n.control = id;
    return n;
}

LayoutNode stretch() { return container(LayoutKind::Stretch, {}).stretched(1); }

LayoutNode pages(ControlId tabs, std::vector<LayoutNode> children) {
    LayoutNode n = stacked(std::move(children));
    n.control = tabs;
    return n;
}

LayoutNode stacked(std::vector<LayoutNode> children) {
    return container(LayoutKind::Stack, std::move(children));
}

WindowLayout defaultLayout(const ControlSet& controls) {
    std::vector<LayoutNode> rows;
    const std::vector<ControlId>& order = controls.order();
    for (size_t i = 0; i < order.size(); ++i) {
        const ControlId id = order[i];
        const ControlKind kind = controls.state(id).kind;
        const bool labelled = kind == ControlKind::Static && i + 1 < order.size() &&
                              !standsAlone(controls.state(order[i + 1]).kind);
        LayoutNode n;
        if (labelled) {
            n = fieldOfStatic(id, order[++i]);
        } else if (kind == ControlKind::Button) {
            std::vector<ControlId> ids{id};
            while (i + 1 < order.size() &&
                   controls.state(order[i + 1]).kind == ControlKind::Button) {
                ids.push_back(order[++i]);
            }
            n = ids.size() > 1 ? buttonRow(std::move(ids)) : control(id);
        } else if (standsAlone(kind)) {
            n = control(id);
        } else {
            n = field({}, id);
        }
        if (n.kind == LayoutKind::Field && i + 1 < order.size()) {
            const ControlState& next = controls.state(order[i + 1]);
            if (next.kind == ControlKind::Spin && next.buddy == n.control) {
                n.spin = order[++i];
            }
        }
        if (n.kind != LayoutKind::Field || (n.labelStatic == 0 && n.text.empty())) {
            n.columnSpan = -1; // nothing names it: it takes the whole row
        }
        rows.push_back(std::move(n));
    }
    return {grid(std::move(rows)), std::nullopt};
}

const LayoutNode* findControl(const LayoutNode& root, ControlId id) {
    const LayoutNode* found = nullptr;
    walk(root, [&](const LayoutNode& n) {
        if (found == nullptr && places(n, id)) {
            found = &n;
        }
    });
    return found;
}

std::string labelOf(const WindowLayout& layout, const ControlSet& controls, ControlId id) {
    const LayoutNode* n = findControl(layout.root, id);
    if (n == nullptr || n->kind != LayoutKind::Field || n->labelStatic == id) {
        return {};
    }
    return n->labelStatic != 0 && controls.has(n->labelStatic) ? controls.text(n->labelStatic)
                                                               : n->text;
}

std::string groupOf(const WindowLayout& layout, ControlId id) {
    std::string title;
    bool found = false;
    std::vector<const LayoutNode*> groups;
    walk(layout.root, groups, [&](const LayoutNode& n, const std::vector<const LayoutNode*>& gs) {
        if (!found && places(n, id)) {
            found = true;
            title = gs.empty() ? std::string() : gs.back()->text;
        }
    });
    return title;
}

std::vector<std::string> layoutTexts(const LayoutNode& root) {
    std::vector<std::string> texts;
    walk(root, [&texts](const LayoutNode& n) {
        if ((n.kind == LayoutKind::Group || n.kind == LayoutKind::Field) && !n.text.empty()) {
            texts.push_back(n.text);
        }
    });
    return texts;
}

std::vector<ControlId> placedControls(const LayoutNode& root) {
    std::vector<ControlId> ids;
    walk(root, [&ids](const LayoutNode& n) {
        switch (n.kind) {
        case LayoutKind::Field:
            for (ControlId id : {n.labelStatic, n.control, n.spin}) {
                if (id != 0) {
                    ids.push_back(id);
                }
            }
            break;
        case LayoutKind::Control:
            ids.push_back(n.control);
            break;
        case LayoutKind::Buttons:
            ids.insert(ids.end(), n.buttons.begin(), n.buttons.end());
            break;
        default:
            break;
        }
    });
    return ids;
}

bool stackChildShown(const LayoutNode& stack, size_t index, const ControlSet& controls) {
    if (index >= stack.children.size()) {
        return false;
    }
    if (stack.control != 0) {
        return controls.has(stack.control) &&
               controls.selection(stack.control) == static_cast<int32_t>(index);
    }
    return std::ranges::any_of(placedControls(stack.children[index]), [&controls](ControlId id) {
        return controls.has(id) && controls.isVisible(id);
    });
}

} // namespace tbxui
