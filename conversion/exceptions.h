// The exception tree of the number rules (the window layer adds EAbort, EReadError, ...):
//
//   Exception ── EConvertError          a number text that cannot be read
//             ├─ EExternal ── EMathError ── EOverflow   floating-point overflow
//             └─ EAbort                  silent: the error display shows nothing
//
// Each exception holds its whole message (UTF-8) and the code address where it was made.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace conversion {

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // The class name as the error displays print it ("EConvertError").
    virtual const char* ClassName() const noexcept { return "Exception"; }
    // The code address that raised the exception (inside the constructor's caller).
    const void* Address() const noexcept { return address_; }

protected:
    Exception(std::string message, const void* address);

private:
    std::string message_;
    const void* address_;
};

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
