// The plain function interface of the control library: the byte editor's TbxHexWnd* functions
// and the address window's TbxIP4Wnd* functions, each taking the window handle first.
#pragma once

#include "tbxctrls/hex_print.h"
#include "tbxctrls/hex_types.h"

#include <cstdint>

#define TBXCTRLS_EXPORT extern "C" __attribute__((visibility("default")))

using TBXBOOL = int32_t;
using TbxHwnd = void*;

struct TbxSize {
    int32_t cx;
    int32_t cy;
};
static_assert(sizeof(TbxSize) == 8);

// ---- byte editor ----
TBXCTRLS_EXPORT TBXBOOL TbxHexWndRegisterClass();
TBXCTRLS_EXPORT void* TbxHexWndSubclass(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetData(TbxHwnd w, const uint8_t* bytes, uint32_t count);
TBXCTRLS_EXPORT const uint8_t* TbxHexWndGetData(TbxHwnd w);
TBXCTRLS_EXPORT uint32_t TbxHexWndGetDataSize(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndChangeData(TbxHwnd w, const uint8_t* source, uint32_t offset,
                                         uint32_t newLength, uint32_t oldLength);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndCanUndo(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndUndoChange(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetDirtyFlag(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetDirtyFlag(TbxHwnd w, TBXBOOL flag);
TBXCTRLS_EXPORT void TbxHexWndSetMinimumSize(TbxHwnd w, int32_t size);
TBXCTRLS_EXPORT int32_t TbxHexWndGetMinimumSize(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetMaximumSize(TbxHwnd w, int32_t size);
TBXCTRLS_EXPORT int32_t TbxHexWndGetMaximumSize(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndLoadData(TbxHwnd w, const char* path);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndSaveData(TbxHwnd w, const char* path);
TBXCTRLS_EXPORT uint32_t TbxHexWndGetCursorOffset(TbxHwnd w, int32_t* nibble, TBXBOOL* inAscii);
TBXCTRLS_EXPORT void TbxHexWndSetCursorOffset(TbxHwnd w, uint32_t offset, int32_t nibble,
                                              TBXBOOL inAscii);
TBXCTRLS_EXPORT void TbxHexWndSetSelection(TbxHwnd w, uint32_t start, uint32_t end);
TBXCTRLS_EXPORT void TbxHexWndGetSelection(TbxHwnd w, uint32_t* start, uint32_t* end);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndHasSelection(TbxHwnd w);
TBXCTRLS_EXPORT uint32_t TbxHexWndOffsetFromPoint(TbxHwnd w, int32_t x, int32_t y, TBXBOOL* inAscii,
                                                  int32_t* nibble, TBXBOOL* valid,
                                                  TBXBOOL keepColumn);
TBXCTRLS_EXPORT uint32_t TbxHexWndMouseOffset(TbxHwnd w, int32_t x, int32_t y, TBXBOOL allowAscii);
TBXCTRLS_EXPORT TbxSize TbxHexWndGetPreferredSize(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetOverwrite(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetOverwrite(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetEditable(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetEditable(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetAllowSizeChange(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetAllowSizeChange(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetSingleLineMode(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetSingleLineMode(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetShowOffset(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetShowOffset(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetShowLCase(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetShowLCase(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetShowASCII(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetShowASCII(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetSpaceOctets(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetSpaceOctets(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetSpaceChar(TbxHwnd w, uint8_t c);
TBXCTRLS_EXPORT uint8_t TbxHexWndGetSpaceChar(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetOffsetSeparator(TbxHwnd w, uint8_t c);
TBXCTRLS_EXPORT uint8_t TbxHexWndGetOffsetSeparator(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetEnableTips(TbxHwnd w, TBXBOOL v);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndGetEnableTips(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetTipMessage(TbxHwnd w, const char* text);
TBXCTRLS_EXPORT const char* TbxHexWndGetTipMessage(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetDocTitle(TbxHwnd w, const char* text);
TBXCTRLS_EXPORT const char* TbxHexWndGetDocTitle(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndSetDefaultPalette(TbxHwnd w, const tbxctrls::HexPalette* p);
TBXCTRLS_EXPORT void TbxHexWndGetDefaultPalette(TbxHwnd w, tbxctrls::HexPalette* p);
TBXCTRLS_EXPORT void TbxHexWndGetStandardPalette(TbxHwnd w, int32_t number,
                                                 tbxctrls::HexPalette* p);
TBXCTRLS_EXPORT void TbxHexWndHighlight(TbxHwnd w, uint32_t id, uint32_t start, uint32_t length,
                                        const tbxctrls::HexPalette* p);
TBXCTRLS_EXPORT void TbxHexWndHighlightEnum(TbxHwnd w, uint32_t id, uint32_t start, uint32_t length,
                                            int32_t palette);
TBXCTRLS_EXPORT void TbxHexWndRemoveHighlight(TbxHwnd w, uint32_t id);
TBXCTRLS_EXPORT void TbxHexWndSetMargins(TbxHwnd w, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom);
TBXCTRLS_EXPORT void TbxHexWndGetMargins(TbxHwnd w, int32_t* left, int32_t* top, int32_t* right,
                                         int32_t* bottom);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndSetCourierFont(TbxHwnd w, int32_t height);
TBXCTRLS_EXPORT void TbxHexWndOnMajorChange(TbxHwnd w);
TBXCTRLS_EXPORT void TbxHexWndOnMinorChange(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndCanCopy(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndClipboardCopy(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndClipboardCut(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndClipboardPaste(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndPrintData(TbxHwnd w, TBXBOOL showDialog);
TBXCTRLS_EXPORT TBXBOOL TbxHexWndPrintDataInfo(TbxHwnd w, const tbxctrls::PrintRequest* r);

// ---- address window ----
TBXCTRLS_EXPORT TBXBOOL TbxIP4WndRegisterClass();
TBXCTRLS_EXPORT TBXBOOL TbxIP4WndGetAddress(TbxHwnd w, uint8_t* bytes);
TBXCTRLS_EXPORT void TbxIP4WndSetAddress(TbxHwnd w, const uint8_t* bytes);
TBXCTRLS_EXPORT void TbxIP4WndSetCursorPos(TbxHwnd w, int32_t mode);
TBXCTRLS_EXPORT TBXBOOL TbxIP4WndCopySelection(TbxHwnd w);
TBXCTRLS_EXPORT void TbxIP4WndPasteClipboard(TbxHwnd w);
TBXCTRLS_EXPORT TBXBOOL TbxIP4WndCanPaste(TbxHwnd w);
TBXCTRLS_EXPORT void TbxIP4WndSetTipMessage(TbxHwnd w, const char* text);
// WM_SETTEXT and WM_GETTEXT of the address window: at most `length` bytes are copied, always
// ending with a 0; the answer counts the bytes copied with the 0.
TBXCTRLS_EXPORT TBXBOOL TbxIP4WndSetText(TbxHwnd w, const char* text);
TBXCTRLS_EXPORT int32_t TbxIP4WndGetText(TbxHwnd w, char* buffer, int32_t length);

namespace tbxctrls {

// The seven functions callers bind under a decorated name ("_Name@bytes"). An ELF symbol name
// cannot hold the at sign (it marks a symbol version), so callers look the plain name up here.
struct DecoratedExport {
    const char* decorated;
    const char* name;
};
inline constexpr DecoratedExport kDecoratedExports[] = {
    {"_TbxHexWndHasSelection@4", "TbxHexWndHasSelection"},
    {"_TbxHexWndSetOffsetSeparator@8", "TbxHexWndSetOffsetSeparator"},
    {"_TbxHexWndGetOffsetSeparator@4", "TbxHexWndGetOffsetSeparator"},
    {"_TbxHexWndSetCourierFont@8", "TbxHexWndSetCourierFont"},
    {"_TbxHexWndClipboardCopy@4", "TbxHexWndClipboardCopy"},
    {"_TbxHexWndClipboardCut@4", "TbxHexWndClipboardCut"},
    {"_TbxHexWndClipboardPaste@4", "TbxHexWndClipboardPaste"},
};

} // namespace tbxctrls
