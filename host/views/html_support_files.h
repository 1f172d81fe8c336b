// The style sheet and pictures the results pages refer to by bare file name. They ship in the
// folder "HTML_Files" beside the program and are copied into every folder pages are written to,
// so that a report folder is complete by itself.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// The folder the support files ship in: "HTML_Files" beside the program.
std::filesystem::path HtmlSupportFolder();

// Copies every file of the source folder into the destination, replacing files of the same name;
// a failing file does not stop the others. False when the source folder is missing or any file
// could not be copied.
bool CopyHtmlSupportFiles(const std::string& destination,
                          const std::filesystem::path& source = HtmlSupportFolder());

} // namespace host
