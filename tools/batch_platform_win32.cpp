#include "tools/batch_platform.h"

#include "tools/io_error.h"
#include "utf16/utf16.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace batch::platform {

const char* const kSeparatorSource = "der Regionaleinstellungen des Benutzers";
// A console shows the text as it is; a file or a pipe gets the same bytes as on Linux.
const char* const kOutputEncodingNote =
    "\n"
    "In eine Datei oder Pipe umgeleitet ist die Ausgabe UTF-8 mit LF als Zeilenende, Byte für\n"
    "Byte wie unter Linux; in der Konsole zeigt \"type\" eine solche Datei nach \"chcp 65001\"\n"
    "richtig an (\"gültiger\" statt \"g├╝ltiger\").\n";

namespace {

// ReadFile and WriteFile take a DWORD count; a piece of 1 GiB keeps well inside it.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
// A console gets a long text piece by piece, each converted to UTF-16 on its own.
constexpr std::size_t kMostPerConsoleCall = 64 * 1024;
constexpr DWORD kConsoleUnitsPerCall = 8192;
constexpr DWORD kTypedUnitsPerCall = 4096;

// How many bytes of text end on a whole UTF-8 sequence; a sequence begun in the last bytes
// waits for the rest of it, which the next write brings.
std::size_t WholeSequences(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 && byte <= 0xEF ? 3
                                   : byte >= 0xC2 && byte <= 0xDF ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

bool WriteConsoleText(HANDLE console, std::string_view utf8) {
    const std::wstring text = utf16::Widen(utf8);
    for (std::wstring_view rest = text; !rest.empty();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), kConsoleUnitsPerCall));
        if (!WriteConsoleW(console, rest.data(), chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        rest.remove_prefix(written);
    }
    return true;
}

// The end of a pipe's or file's input: ReadFile fails with these once the writer is gone.
bool IsEndOfInput(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF; }

// ReadFile on a directory fails as an unsupported request; it is named what it is.
DWORD ReadError(HANDLE handle) {
    const DWORD error = GetLastError();
    BY_HANDLE_FILE_INFORMATION information{};
    if (error == ERROR_INVALID_FUNCTION && GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return ERROR_DIRECTORY;
    }
    return error;
}

}  // namespace

void PrepareStandardStreams() {
    // For the few writes that still go through the C runtime (the out-of-memory line).
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

Stream::Stream(int fd) : fd_(fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    handle_ = handle;
    DWORD mode = 0;
    terminal_ = GetConsoleMode(handle, &mode) != 0;
}

std::ptrdiff_t Stream::ReadSome(char* buffer, std::size_t size) {
    if (handle_ == nullptr) {
        error_ = ERROR_INVALID_HANDLE;
        return -1;
    }
    if (terminal_ && carried_.empty()) {
        // A console delivers what is typed line by line as UTF-16, whatever its code page; a
        // line that begins with Ctrl-Z ends the input, as everywhere on a Windows console.
        wchar_t units[kTypedUnitsPerCall];
        DWORD count = 0;
        if (!ReadConsoleW(handle_, units, kTypedUnitsPerCall, &count, nullptr)) {
            error_ = static_cast<int>(GetLastError());
            return -1;
        }
        if (count == 0 || units[0] == L'\x1A') return 0;
        carried_ = utf16::Narrow(std::wstring_view(units, count));
    }
    if (terminal_) {
        const std::size_t count = std::min(size, carried_.size());
        std::copy_n(carried_.data(), count, buffer);
        carried_.erase(0, count);
        return static_cast<std::ptrdiff_t>(count);
    }
    DWORD count = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, kMostPerCall)), &count, nullptr)) {
        const DWORD error = ReadError(handle_);
        if (IsEndOfInput(error)) return 0;
        error_ = static_cast<int>(error);
        return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
}

std::ptrdiff_t Stream::WriteSome(const char* data, std::size_t size) {
    if (handle_ == nullptr) {
        error_ = ERROR_INVALID_HANDLE;
        return -1;
    }
    if (terminal_) {
        size = std::min(size, kMostPerConsoleCall);
        std::string text = carried_ + std::string(data, size);
        const std::size_t whole = WholeSequences(text);
        if (!WriteConsoleText(handle_, std::string_view(text).substr(0, whole))) {
            error_ = static_cast<int>(GetLastError());
            return -1;
        }
        carried_ = text.substr(whole);
        return static_cast<std::ptrdiff_t>(size);
    }
    DWORD count = 0;
    if (!WriteFile(handle_, data, static_cast<DWORD>(std::min(size, kMostPerCall)), &count, nullptr)) {
        error_ = static_cast<int>(GetLastError());
        return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
}

std::string Stream::ErrorText() const { return Win32ErrorText(static_cast<unsigned long>(error_)); }

}  // namespace batch::platform
