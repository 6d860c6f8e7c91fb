#include "tools/batch_platform.h"

#include "utf16/utf16.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

namespace batch::platform {

const char* const kSeparatorSource = "der Regionaleinstellungen des Benutzers";

namespace {

// The C runtime's _read and _write take an unsigned int count.
constexpr std::size_t kMostPerCall = INT_MAX;
// A console gets a long text piece by piece, each converted to UTF-16 on its own.
constexpr std::size_t kMostPerConsoleCall = 64 * 1024;

HANDLE ConsoleOf(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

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

// The bytes of a sequence that a write to the console left unfinished, per descriptor.
std::string& UnfinishedSequence(int fd) {
    static std::string of_output;
    static std::string of_error;
    return fd == 2 ? of_error : of_output;
}

bool WriteConsoleText(HANDLE console, std::string_view utf8) {
    const std::wstring text = utf16::Widen(utf8);
    for (std::wstring_view rest = text; !rest.empty();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
        if (!WriteConsoleW(console, rest.data(), chunk, &written, nullptr) || written == 0) return false;
        rest.remove_prefix(written);
    }
    return true;
}

std::ptrdiff_t WriteToConsole(int fd, HANDLE console, const char* data, std::size_t size) {
    size = std::min(size, kMostPerConsoleCall);
    std::string& unfinished = UnfinishedSequence(fd);
    std::string text = unfinished + std::string(data, size);
    const std::size_t whole = WholeSequences(text);
    if (!WriteConsoleText(console, std::string_view(text).substr(0, whole))) {
        errno = EIO;
        return -1;
    }
    unfinished = text.substr(whole);
    return static_cast<std::ptrdiff_t>(size);
}

// What a console gave as typed but the reader has not taken yet, as UTF-8.
std::string& TypedInput() {
    static std::string typed;
    return typed;
}

// A console delivers what is typed line by line as UTF-16, whatever its code page; a line
// that begins with Ctrl-Z ends the input, as everywhere on a Windows console.
std::ptrdiff_t ReadFromConsole(HANDLE console, char* buffer, std::size_t size) {
    std::string& typed = TypedInput();
    if (typed.empty()) {
        wchar_t units[4096];
        DWORD count = 0;
        if (!ReadConsoleW(console, units, 4096, &count, nullptr)) {
            errno = EIO;
            return -1;
        }
        if (count == 0 || units[0] == L'\x1A') return 0;
        typed = utf16::Narrow(std::wstring_view(units, count));
    }
    const std::size_t count = std::min(size, typed.size());
    std::copy_n(typed.data(), count, buffer);
    typed.erase(0, count);
    return static_cast<std::ptrdiff_t>(count);
}

}  // namespace

std::vector<std::string> Arguments(int argc, const char* const* argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf16::Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

void PrepareStandardStreams() {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) {
    if (HANDLE console = ConsoleOf(fd)) return ReadFromConsole(console, buffer, size);
    return _read(fd, buffer, static_cast<unsigned>(std::min(size, kMostPerCall)));
}

std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t size) {
    if (HANDLE console = ConsoleOf(fd)) return WriteToConsole(fd, console, data, size);
    return _write(fd, data, static_cast<unsigned>(std::min(size, kMostPerCall)));
}

}  // namespace batch::platform
