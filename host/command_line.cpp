#include "host/command_line.h"

namespace host {

void CMyCommandLineInfo::ParseParam(std::string_view param, bool isFlag, bool /*isLast*/) {
    if (isFlag) {
        if (!param.empty() && (param[0] == 'S')) {
            snapInName = std::string(param.substr(1));
        } else {
            otherFlags.emplace_back(param);
        }
        return;
    }
    if (fileName.empty()) {
        fileName = std::string(param);
    }
}

void CMyCommandLineInfo::Parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isFlag = arg.size() > 1 && (arg[0] == '-' || arg[0] == '/');
        std::string_view param = isFlag ? std::string_view(arg).substr(1) : std::string_view(arg);
        const bool isLast = i + 1 == args.size();
        // "/S Rillway": the flag's text follows as the next argument.
        if (isFlag && param == "S" && !isLast) {
            ++i;
            ParseParam("S" + args[i], true, i + 1 == args.size());
            continue;
        }
        ParseParam(param, isFlag, isLast);
    }
}

} // namespace host
