// What kurswandler-batch writes, as the program tests on every platform expect it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/batch_process.h"

namespace batch_test {

inline const std::string kComma = "--decimal-separator=,";
inline const std::string kOverflow = "EOverflow: Gleitkommaüberlauf";

inline std::string ConvertError(const std::string& text) {
    return "EConvertError: '" + text + "' ist kein gültiger Gleitkommawert";
}

// The separator is the sole argument, and the locale fields stay empty.
inline ProcessResult RunWithComma(const std::string& input) {
    return RunBatchProgram({.arguments = {kComma}, .input = input});
}

inline bool IsOneLine(const std::string& text) {
    // The first newline must also be the last character: "a\n" passes, "a\nb\n" fails because the
    // first one is at 1 and not 3. The empty check has to precede back().
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

inline void ExpectUsageOrIoError(const ProcessResult& result, const std::string& context) {
    EXPECT_EQ(result.exit_status, 2) << context;
    EXPECT_TRUE(IsOneLine(result.err)) << context << ": stderr " << testing::PrintToString(result.err);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(result.err.rfind("kurswandler-batch: ", 0), 0u) << context;
}

}  // namespace batch_test
