// What the batch converter needs of its platform: standard streams that pass every byte
// through unchanged, and reading and writing a descriptor.
//
// batch_platform_posix.cpp: the descriptors as they are; a terminal is what isatty() says.
// batch_platform_win32.cpp: binary mode for the standard streams (the C runtime's text mode
// would end the input at a Ctrl-Z byte and write every "\n" as "\r\n"); reads and writes go
// to the descriptor's handle with ReadFile and WriteFile. A console is the terminal: text
// written to it goes out as UTF-16 through WriteConsoleW, so "ü" and "ß" show as such, and
// what is typed there comes in as UTF-8 (a line that begins with Ctrl-Z ends the input).
#pragma once

#include <cstddef>
#include <string>

namespace batch::platform {

// Where the decimal separator comes from, as the usage text names it.
extern const char* const kSeparatorSource;
// What the usage text says about the bytes of the output, when the platform needs a word.
extern const char* const kOutputEncodingNote;

void PrepareStandardStreams();

// One descriptor, with what the platform knows of it asked once, when it is made: on Windows
// each question about a console is a round trip to the system (to wineserver under Wine).
class Stream {
public:
    explicit Stream(int fd);
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    int Fd() const { return fd_; }
    // A terminal shows what it is given, control bytes included (a console on Windows).
    bool IsTerminal() const { return terminal_; }

    // Like POSIX read() and write(): a count (0 at the end of the input), or -1 with the
    // cause in ErrorText(). An interrupted call is retried, never reported.
    std::ptrdiff_t ReadSome(char* buffer, std::size_t size);
    std::ptrdiff_t WriteSome(const char* data, std::size_t size);
    // The German cause of the last failed read or write.
    std::string ErrorText() const;

private:
    int fd_;
    bool terminal_ = false;
    int error_ = 0;             // errno, or the Win32 error, of the last failure
    void* handle_ = nullptr;    // Windows: the descriptor's handle
    std::string carried_;       // Windows console: typed text not yet taken, or the first
                                // bytes of a UTF-8 sequence whose rest the next write brings
};

}  // namespace batch::platform
