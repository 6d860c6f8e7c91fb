/*
 * Hands reads and writes straight to read() and write(), repeating a call that a signal
 * interrupted before it moved a byte. The errno kept in error_ is what ErrorText() later turns
 * into words.
 */
#include "tools/batch_platform.h"

#include <unistd.h>

#include <cerrno>

#include "tools/io_error.h"

namespace batch::platform {

const char* const kSeparatorSource = "der Regionaleinstellungen (LC_ALL, LC_NUMERIC, LANG)";
const char* const kOutputEncodingNote = "";

void PrepareStandardStreams() {}

Stream::Stream(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

std::ptrdiff_t Stream::ReadSome(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = read(fd_, buffer, size);
        if (count >= 0 || errno != EINTR) {
            // This runs after a success too, when errno may hold an older value, so ErrorText()
            // has a meaning only right after a -1.
            error_ = errno;
            return count;
        }
    }
}

std::ptrdiff_t Stream::WriteSome(const char* data, std::size_t size) {
    for (;;) {
        const ssize_t count = write(fd_, data, size);
        if (count >= 0 || errno != EINTR) {
            error_ = errno;
            return count;
        }
    }
}

std::string Stream::ErrorText() const { return ErrnoText(error_); }

}  // namespace batch::platform
