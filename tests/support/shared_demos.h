// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the real demos beside the clone (../shared/demos). Where they are missing, a run that
// must test them fails: CI sets REELWICK_REQUIRE_SHARED (or CI). Any other run skips, and its
// summary lists the test as skipped with the path it looked for.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_demo {

inline bool SharedDemosRequired() {
    for (const char* name : {"REELWICK_REQUIRE_SHARED", "CI"}) {
        const char* v = std::getenv(name);
        if (v && *v && std::string(v) != "0" && std::string(v) != "false") return true;
    }
    return false;
}

} // namespace testing_demo

// Ends the test at once when PATH is missing: a failure where the shared demos are required, a
// skip elsewhere.
#define REQUIRE_SHARED_DEMOS(path)                                                                 \
    do {                                                                                           \
        const std::string required_path_ = (path);                                                 \
        if (std::filesystem::exists(required_path_)) break;                                        \
        if (::testing_demo::SharedDemosRequired())                                                 \
            FAIL() << "the shared demos are missing: " << required_path_;                          \
        GTEST_SKIP() << "no shared demos at " << required_path_                                    \
                     << " (a run with REELWICK_REQUIRE_SHARED fails here)";                        \
    } while (false)
