// The exported script read by the test-only checker of the script grammar: every reference
// resolved, every line known.
#pragma once

#include "ksc_check.h"

#include <gtest/gtest.h>

#include <string>

namespace wickmere_test {

inline void ExpectNoScriptProblems(const std::string& script) {
    for (const auto& problem : kscread::CheckScript(script).problems)
        ADD_FAILURE() << "ksc-check: " << problem;
}

} // namespace wickmere_test
