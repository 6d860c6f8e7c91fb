// The exception tree of the number rules, under the libraries' root sysutils::Exception (the
// window layer adds EAbort, EReadError, ...):
//
//   Exception ── EConvertError          a number text that cannot be read
//             ├─ EExternal ── EMathError ── EOverflow   floating-point overflow
//             └─ EAbort                  silent: the error display shows nothing
//
// Each exception holds its whole message (UTF-8) and the code address where it was made.
#pragma once

#include <string>
#include <string_view>

#include "sysutils/exception.h"

namespace conversion {

// The root is the libraries' shared one (sysutils/exception.h).
using sysutils::Exception;

class EConvertError : public Exception {
public:
    static constexpr const char* kClassName = "EConvertError";
    explicit EConvertError(std::string message);
    const char* ClassName() const noexcept override { return kClassName; }
};

class EExternal : public Exception {
public:
    explicit EExternal(std::string message);
    const char* ClassName() const noexcept override { return "EExternal"; }

protected:
    EExternal(std::string message, const void* address);
};

class EMathError : public EExternal {
public:
    explicit EMathError(std::string message);
    const char* ClassName() const noexcept override { return "EMathError"; }

protected:
    EMathError(std::string message, const void* address);
};

class EOverflow : public EMathError {
public:
    static constexpr const char* kClassName = "EOverflow";
    static constexpr const char* kMessage = "Gleitkommaüberlauf";
    EOverflow();  // kMessage
    explicit EOverflow(std::string message);
    const char* ClassName() const noexcept override { return kClassName; }
};

// "'<text>' ist kein gültiger Gleitkommawert", the text taken verbatim.
EConvertError InvalidFloatError(const std::string& text);

// The parts of that message before and after the text, for callers that write the message
// around a long text without copying it.
inline constexpr std::string_view kInvalidFloatBefore = "'";
inline constexpr std::string_view kInvalidFloatAfter = "' ist kein gültiger Gleitkommawert";

}  // namespace conversion
