// A failed read or write, and the German words for its cause.
//   "Schreibfehler auf der Standardausgabe: kein Platz mehr auf dem Gerät"
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace batch {

// A failed read or write; what() is the one line for standard error.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The causes that reading and writing commonly meet, in the words both platforms give them.
namespace io_text {
inline constexpr std::string_view kNoSpace = "kein Platz mehr auf dem Gerät";
inline constexpr std::string_view kPeerClosed = "die Gegenseite hat die Verbindung geschlossen";
inline constexpr std::string_view kNotOpen = "der Datenstrom ist nicht geöffnet";
inline constexpr std::string_view kDirectory = "ist ein Verzeichnis";
inline constexpr std::string_view kDevice = "Ein-/Ausgabefehler des Geräts";
inline constexpr std::string_view kNotReady = "der Datenstrom ist nicht blockierend und gerade nicht bereit";
}  // namespace io_text

// The German text for an errno value of reading or writing, the system's own text otherwise.
//   ENOSPC -> "kein Platz mehr auf dem Gerät"
std::string ErrnoText(int error);

#ifdef _WIN32
// The same for a Win32 error code (GetLastError()); the system's own text otherwise.
//   ERROR_DISK_FULL -> "kein Platz mehr auf dem Gerät"
std::string Win32ErrorText(unsigned long error);
#endif

// Throws IoError with the line "<what>: <reason>".
[[noreturn]] void ThrowIoError(std::string_view what, std::string_view reason);

}  // namespace batch
