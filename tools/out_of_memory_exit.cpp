#include "tools/out_of_memory_exit.h"

#include <unistd.h>

#include <string_view>

#include "tools/batch.h"

namespace batch {
namespace {

constexpr std::string_view kOutOfMemoryLine = "kurswandler-batch: zu wenig Speicher\n";

OutputWriter* g_converted_output = nullptr;

}  // namespace

ConvertedOutput::ConvertedOutput(OutputWriter& out) { g_converted_output = &out; }

ConvertedOutput::~ConvertedOutput() { g_converted_output = nullptr; }

void EndOutOfMemory() {
    // Taken before the flush: should the flush itself run out of memory, it is not retried.
    if (OutputWriter* out = g_converted_output) {
        g_converted_output = nullptr;
        out->FlushQuietly();
    }
    [[maybe_unused]] const auto ignored = write(STDERR_FILENO, kOutOfMemoryLine.data(), kOutOfMemoryLine.size());
    _exit(kUsageOrIoError);
}

}  // namespace batch
