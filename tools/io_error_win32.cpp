/*
 * Maps Win32 error codes to the texts that ErrnoText uses as well, several codes sharing one where
 * the cause reads the same. Other codes get the message Windows has for them, trimmed so that it
 * fits at the end of a one-line report.
 */
#include "tools/io_error.h"

#include "utf16/utf16.h"

#include <windows.h>

namespace batch {
namespace {

// The system's own text, without its final full stop and line end.
std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores the address of a buffer of its own in text, hence the
    // cast; LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone, since
    // no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "Windows-Fehler " + std::to_string(error);
    std::string narrow = utf16::Narrow(std::wstring_view(text, length));
    LocalFree(text);
    // A message ending in ".\r\n" loses all three characters, last one first.
    while (!narrow.empty() && (narrow.back() == '\n' || narrow.back() == '\r' || narrow.back() == ' ' ||
                               narrow.back() == '.')) {
        narrow.pop_back();
    }
    return narrow;
}

}  // namespace

std::string Win32ErrorText(unsigned long error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return std::string(io_text::kNoSpace);
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED: return std::string(io_text::kPeerClosed);
        // ReadFile and WriteFile on a handle not open for it, or on none.
        case ERROR_INVALID_HANDLE:
        case ERROR_ACCESS_DENIED: return std::string(io_text::kNotOpen);
        case ERROR_DIRECTORY: return std::string(io_text::kDirectory);
        case ERROR_IO_DEVICE:
        case ERROR_CRC:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT: return std::string(io_text::kDevice);
        default: return SystemText(error);
    }
}

}  // namespace batch
