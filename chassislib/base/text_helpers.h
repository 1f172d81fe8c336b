// Small in-place text helpers shared by the library's readers of settings, defaults and
// controller status replies.
#pragma once

namespace qvtbx {

// Drops leading white space, and trailing white space and characters of code 0x80 and above.
void TrimWhitespace(char* text);
// Drops leading and trailing runs of one character.
void TrimChar(char c, char* text);
// Removes every occurrence of one character, keeping the order of the others.
void RemoveChar(char c, char* text);
// Turns every letter to upper case.
void UpperCase(char* text);

} // namespace qvtbx
