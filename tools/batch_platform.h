// What the batch converter needs of its platform: standard streams that pass every byte
// through unchanged, and reads and writes on file descriptors with the semantics of POSIX
// read() and write() (a count, or -1 with errno set).
//
// batch_platform_posix.cpp: the descriptors as they are.
// batch_platform_win32.cpp: binary mode for standard input and output (the C runtime's text
// mode would end the input at a Ctrl-Z byte and write every "\n" as "\r\n"); text written to
// a console goes out as UTF-16 through WriteConsoleW, so "ü" and "ß" show as such, and what
// is typed on a console comes in as UTF-8 (a line that begins with Ctrl-Z ends the input); the
// arguments come from the UTF-16 command line, since main() gets them in the ANSI code page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace batch::platform {

// Where the decimal separator comes from, as the usage text names it.
extern const char* const kSeparatorSource;

// The program's arguments as UTF-8 texts, the program's name first.
std::vector<std::string> Arguments(int argc, const char* const* argv);

void PrepareStandardStreams();
std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size);
std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t size);

}  // namespace batch::platform
