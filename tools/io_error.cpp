/*
 * Puts a failure into words: a fixed German text for the listed errno values, strerror's for
 * others, and one line joining cause and context for the exception.
 */
#include "tools/io_error.h"

#include <cerrno>
#include <cstring>

namespace batch {

std::string ErrnoText(int error) {
    switch (error) {
        case ENOSPC: return std::string(io_text::kNoSpace);
        case EPIPE: return std::string(io_text::kPeerClosed);
        case EBADF: return std::string(io_text::kNotOpen);
        case EISDIR: return std::string(io_text::kDirectory);
        case EIO: return std::string(io_text::kDevice);
        case EAGAIN: return std::string(io_text::kNotReady);
        // The returned string is a copy, as a later strerror call may overwrite its buffer.
        default: return std::strerror(error);
    }
}

void ThrowIoError(std::string_view what, std::string_view reason) {
    std::string line(what);
    line += ": ";
    line += reason;
    throw IoError(line);
}

}  // namespace batch
