// How kurswandler-batch ends when memory runs out anywhere: with what was converted so far,
// the one line "kurswandler-batch: zu wenig Speicher" on standard error and status 2, never
// an abort.
#pragma once

#include "tools/output_writer.h"

namespace batch {

// The new-handler of the program; it allocates nothing, so it works with no memory left.
[[noreturn]] void EndOutOfMemory();

// While one of these lives, EndOutOfMemory() writes out what the writer holds first.
class ConvertedOutput {
public:
    explicit ConvertedOutput(OutputWriter& out);
    ~ConvertedOutput();
    ConvertedOutput(const ConvertedOutput&) = delete;
    ConvertedOutput& operator=(const ConvertedOutput&) = delete;
};

}  // namespace batch
