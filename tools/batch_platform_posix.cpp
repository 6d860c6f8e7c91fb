/*
 * Passes each call straight to POSIX read() and write(), so short counts and -1 with errno set,
 * EINTR included, reach the callers, which handle them.
 */
#include "tools/batch_platform.h"

#include <unistd.h>

namespace batch::platform {

const char* const kSeparatorSource = "der Regionaleinstellungen (LC_ALL, LC_NUMERIC, LANG)";

std::vector<std::string> Arguments(int argc, const char* const* argv) { return {argv, argv + argc}; }

void PrepareStandardStreams() {}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) { return read(fd, buffer, size); }

std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }

}  // namespace batch::platform
