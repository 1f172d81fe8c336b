// A test's own system directory (where bare settings names lie) and a configuration model whose
// messages are recorded.
#pragma once

#include "benchgui/core/module_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace benchgui::testing {

struct Shown {
    std::string text;
    uint32_t type;
};

// The constructor makes the directory and sets the environment variable before a test body runs;
// the destructor undoes both, so no test sees another's files.
class BenchFixture : public ::testing::Test {
protected:
    BenchFixture() {
        // mkdtemp overwrites the six X's in place, so the buffer has to be a writable string, and
        // dir_ is taken from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "benchgui.XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        ::setenv("TBX_SYSTEM_DIR", dir_.c_str(), 1);
        // The message is recorded before an answer is picked, so shown holds unanswered ones too.
        // With no answers left the call returns 1.
        data.messageBox = [this](std::string_view text, uint32_t type) {
            shown.push_back({std::string(text), type});
            return answers.empty() ? int32_t{1} : next();
        };
    }
    ~BenchFixture() override {
        std::error_code ec;
        // Owner rights come back first, since a test may have taken them from the directory. The
        // error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
        ::unsetenv("TBX_SYSTEM_DIR");
    }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    ModuleData data;
    std::vector<Shown> shown;
    std::vector<int32_t> answers; // message answers in order; none left: OK

private:
    // Needs a non-empty list; the callback checks that first.
    int32_t next() {
        const int32_t a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::filesystem::path dir_;
};

} // namespace benchgui::testing
