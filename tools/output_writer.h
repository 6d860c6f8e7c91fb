// Buffered writing to a descriptor.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tools/batch_platform.h"

namespace batch {

// Reports every failed write (a full disk, a closed pipe) as IoError. Large pieces go
// straight to the descriptor without another copy. Bytes that came from the input go through
// WriteInput: when the descriptor is a terminal, their control bytes are shown escaped
// ("\x1b"), so that a line cannot retitle or clear the user's terminal; into a pipe or a file
// they go out unchanged.
class OutputWriter {
public:
    explicit OutputWriter(int fd);
    void Write(std::string_view text);
    void WriteInput(std::string_view bytes);
    // Room for up to size bytes (less than 64 KiB) after what was written, flushing first when
    // the buffer has less; Commit(count) then takes the first count bytes written there.
    char* Reserve(std::size_t size);
    void Commit(std::size_t count) { used_ += count; }
    void Flush();
    // Flush for the out-of-memory exit: reports nothing and allocates nothing.
    void FlushQuietly() noexcept;

private:
    bool TryWriteAll(std::string_view text) noexcept;
    void WriteAll(std::string_view text);

    platform::Stream stream_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace batch
