// The root of every exception the program's libraries raise, below both the number rules and the
// class library: it holds its whole message (UTF-8) and the code address where it was made, and
// names its class as the error displays print it.
//
//   class EConvertError : public sysutils::Exception { ... ClassName() -> "EConvertError" };
//   catch (const sysutils::Exception& e) { e.Message(); e.ClassName(); e.Address(); }
#pragma once

#include <exception>
#include <string>

namespace sysutils {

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

}  // namespace sysutils
