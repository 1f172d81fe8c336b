// The byte editor's exported functions: each finds (or makes) the editor of the window.
#include "tbxctrls/control_registry.h"
#include "tbxctrls/exports.h"

#include <atomic>

using tbxctrls::HexEditor;
using tbxctrls::HexPalette;

namespace {

HexEditor& ed(TbxHwnd w) { return tbxctrls::hexEditorFor(w); }
TBXBOOL b(bool v) { return v ? 1 : 0; }

std::atomic<bool> gHexClassRegistered{false};

} // namespace

TBXBOOL TbxHexWndRegisterClass() {
    gHexClassRegistered = true;
    return 1;
}

void* TbxHexWndSubclass(TbxHwnd w) { return &ed(w); }

void TbxHexWndSetData(TbxHwnd w, const uint8_t* bytes, uint32_t count) {
    ed(w).setData(bytes, count);
}
const uint8_t* TbxHexWndGetData(TbxHwnd w) { return ed(w).data().data(); }
uint32_t TbxHexWndGetDataSize(TbxHwnd w) { return ed(w).size(); }
void TbxHexWndChangeData(TbxHwnd w, const uint8_t* source, uint32_t offset, uint32_t newLength,
                         uint32_t oldLength) {
    ed(w).changeData(source, offset, newLength, oldLength);
}
TBXBOOL TbxHexWndCanUndo(TbxHwnd w) { return b(ed(w).canUndo()); }
void TbxHexWndUndoChange(TbxHwnd w) { ed(w).undo(); }
TBXBOOL TbxHexWndGetDirtyFlag(TbxHwnd w) { return b(ed(w).dirty()); }
void TbxHexWndSetDirtyFlag(TbxHwnd w, TBXBOOL flag) { ed(w).setDirty(flag != 0); }
void TbxHexWndSetMinimumSize(TbxHwnd w, int32_t size) { ed(w).setMinimumSize(size); }
int32_t TbxHexWndGetMinimumSize(TbxHwnd w) { return ed(w).minimumSize(); }
void TbxHexWndSetMaximumSize(TbxHwnd w, int32_t size) { ed(w).setMaximumSize(size); }
int32_t TbxHexWndGetMaximumSize(TbxHwnd w) { return ed(w).maximumSize(); }

TBXBOOL TbxHexWndLoadData(TbxHwnd w, const char* path) {
    return b(path != nullptr && ed(w).loadData(path));
}
TBXBOOL TbxHexWndSaveData(TbxHwnd w, const char* path) {
    return b(path != nullptr && ed(w).saveData(path));
}

uint32_t TbxHexWndGetCursorOffset(TbxHwnd w, int32_t* nibble, TBXBOOL* inAscii) {
    HexEditor& e = ed(w);
    if (nibble != nullptr) {
        *nibble = e.nibble();
    }
    if (inAscii != nullptr) {
        *inAscii = b(e.cursorInAscii());
    }
    return e.cursor();
}
void TbxHexWndSetCursorOffset(TbxHwnd w, uint32_t offset, int32_t nibble, TBXBOOL inAscii) {
    ed(w).setCursorOffset(offset, nibble, inAscii != 0);
}
void TbxHexWndSetSelection(TbxHwnd w, uint32_t start, uint32_t end) {
    ed(w).setSelection(start, end);
}
void TbxHexWndGetSelection(TbxHwnd w, uint32_t* start, uint32_t* end) {
    if (start != nullptr) {
        *start = ed(w).selStart();
    }
    if (end != nullptr) {
        *end = ed(w).selEnd();
    }
}
TBXBOOL TbxHexWndHasSelection(TbxHwnd w) { return b(ed(w).hasSelection()); }

uint32_t TbxHexWndOffsetFromPoint(TbxHwnd w, int32_t x, int32_t y, TBXBOOL* inAscii,
                                  int32_t* nibble, TBXBOOL* valid, TBXBOOL keepColumn) {
    const bool in = inAscii != nullptr && *inAscii != 0;
    const tbxctrls::HitResult hit = ed(w).offsetFromPoint(x, y, in, keepColumn != 0);
    if (inAscii != nullptr) {
        *inAscii = b(hit.inAscii);
    }
    if (nibble != nullptr) {
        *nibble = hit.nibble;
    }
    if (valid != nullptr) {
        *valid = b(hit.valid);
    }
    return hit.offset;
}
uint32_t TbxHexWndMouseOffset(TbxHwnd w, int32_t x, int32_t y, TBXBOOL allowAscii) {
    return ed(w).mouseOffset(x, y, allowAscii != 0);
}
TbxSize TbxHexWndGetPreferredSize(TbxHwnd w) {
    return {ed(w).contentWidth(), ed(w).contentHeight()};
}

#define TBX_HEX_FLAG(Name, getter, setter)                                                         \
    void TbxHexWndSet##Name(TbxHwnd w, TBXBOOL v) { ed(w).setter(v != 0); }                        \
    TBXBOOL TbxHexWndGet##Name(TbxHwnd w) { return b(ed(w).getter()); }

TBX_HEX_FLAG(Overwrite, overwrite, setOverwrite)
TBX_HEX_FLAG(Editable, editable, setEditable)
TBX_HEX_FLAG(AllowSizeChange, allowSizeChange, setAllowSizeChange)
TBX_HEX_FLAG(SingleLineMode, singleLine, setSingleLine)
TBX_HEX_FLAG(ShowOffset, showOffset, setShowOffset)
TBX_HEX_FLAG(ShowLCase, lowerCase, setLowerCase)
TBX_HEX_FLAG(ShowASCII, showAscii, setShowAscii)
TBX_HEX_FLAG(SpaceOctets, spaceOctets, setSpaceOctets)
TBX_HEX_FLAG(EnableTips, tipsEnabled, setTipsEnabled)
#undef TBX_HEX_FLAG

void TbxHexWndSetSpaceChar(TbxHwnd w, uint8_t c) { ed(w).setSpaceChar(c); }
uint8_t TbxHexWndGetSpaceChar(TbxHwnd w) { return ed(w).spaceChar(); }
void TbxHexWndSetOffsetSeparator(TbxHwnd w, uint8_t c) { ed(w).setOffsetSeparator(c); }
uint8_t TbxHexWndGetOffsetSeparator(TbxHwnd w) { return ed(w).offsetSeparator(); }
void TbxHexWndSetTipMessage(TbxHwnd w, const char* text) {
    ed(w).setTipText(text != nullptr ? text : "");
}
const char* TbxHexWndGetTipMessage(TbxHwnd w) { return ed(w).tipText().c_str(); }
void TbxHexWndSetDocTitle(TbxHwnd w, const char* text) {
    ed(w).setDocTitle(text != nullptr ? text : "");
}
const char* TbxHexWndGetDocTitle(TbxHwnd w) { return ed(w).docTitle().c_str(); }

void TbxHexWndSetDefaultPalette(TbxHwnd w, const HexPalette* p) {
    if (p != nullptr) {
        ed(w).setDefaultPalette(*p);
    }
}
void TbxHexWndGetDefaultPalette(TbxHwnd w, HexPalette* p) {
    if (p != nullptr) {
        *p = ed(w).defaultPalette();
    }
}
void TbxHexWndGetStandardPalette(TbxHwnd, int32_t number, HexPalette* p) {
    if (p != nullptr) {
        *p = tbxctrls::standardPalette(number);
    }
}
void TbxHexWndHighlight(TbxHwnd w, uint32_t id, uint32_t start, uint32_t length,
                        const HexPalette* p) {
    if (p != nullptr) {
        ed(w).highlight(id, start, length, *p);
    }
}
void TbxHexWndHighlightEnum(TbxHwnd w, uint32_t id, uint32_t start, uint32_t length,
                            int32_t palette) {
    ed(w).highlight(id, start, length, tbxctrls::standardPalette(palette));
}
void TbxHexWndRemoveHighlight(TbxHwnd w, uint32_t id) { ed(w).removeHighlight(id); }
void TbxHexWndSetMargins(TbxHwnd w, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ed(w).setMargins(left, top, right, bottom);
}
void TbxHexWndGetMargins(TbxHwnd w, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    const HexEditor::Margins& m = ed(w).margins();
    for (auto [out, v] : {std::pair{left, m.left}, std::pair{top, m.top}, std::pair{right, m.right},
                          std::pair{bottom, m.bottom}}) {
        if (out != nullptr) {
            *out = v;
        }
    }
}
TBXBOOL TbxHexWndSetCourierFont(TbxHwnd w, int32_t height) {
    return b(ed(w).setCourierFont(height));
}
void TbxHexWndOnMajorChange(TbxHwnd w) { ed(w).onMajorChange(); }
void TbxHexWndOnMinorChange(TbxHwnd w) { ed(w).onMinorChange(); }
TBXBOOL TbxHexWndCanCopy(TbxHwnd w) { return b(ed(w).canPaste()); }
TBXBOOL TbxHexWndClipboardCopy(TbxHwnd w) { return b(ed(w).copy()); }
TBXBOOL TbxHexWndClipboardCut(TbxHwnd w) { return b(ed(w).cut()); }
TBXBOOL TbxHexWndClipboardPaste(TbxHwnd w) { return b(ed(w).paste()); }
TBXBOOL TbxHexWndPrintData(TbxHwnd w, TBXBOOL showDialog) {
    return tbxctrls::printHexData(ed(w), tbxctrls::controlServices().printer, showDialog != 0);
}
TBXBOOL TbxHexWndPrintDataInfo(TbxHwnd w, const tbxctrls::PrintRequest* r) {
    if (r == nullptr) {
        return 0;
    }
    return tbxctrls::printHexRequest(ed(w), tbxctrls::controlServices().printer, *r);
}
