// File paths keep the file system's encoding (UTF-8 bytes) from the file dialogs to open();
// stored and shown texts are in the code page. These convert where one becomes the other.
#pragma once

#include <string>
#include <string_view>

namespace tbxui {

// A path as a shown text: each UTF-8 character as its code-page byte ('?' where the code page
// lacks it); a byte that does not start a well-formed character is taken as a code-page byte.
std::string pathDisplayText(std::string_view path);

// A code-page text as UTF-8 (to join it with paths, or to send it where UTF-8 is declared).
std::string codePageToUtf8(std::string_view text);

// Whether the bytes are well-formed UTF-8 (plain ASCII is).
bool isUtf8(std::string_view bytes);

} // namespace tbxui
