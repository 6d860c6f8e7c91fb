#include "conversion/exceptions.h"

#include <utility>

namespace conversion {

// The constructors are kept out of line so that the return address they record is the
// place that raised the exception.

[[gnu::noinline]] EConvertError::EConvertError(std::string message)
    : Exception(std::move(message), __builtin_return_address(0)) {}

[[gnu::noinline]] EExternal::EExternal(std::string message)
    : Exception(std::move(message), __builtin_return_address(0)) {}

EExternal::EExternal(std::string message, const void* address)
    : Exception(std::move(message), address) {}

[[gnu::noinline]] EMathError::EMathError(std::string message)
    : EExternal(std::move(message), __builtin_return_address(0)) {}

EMathError::EMathError(std::string message, const void* address)
    : EExternal(std::move(message), address) {}

[[gnu::noinline]] EOverflow::EOverflow()
    : EMathError(kMessage, __builtin_return_address(0)) {}

[[gnu::noinline]] EOverflow::EOverflow(std::string message)
    : EMathError(std::move(message), __builtin_return_address(0)) {}

EConvertError InvalidFloatError(const std::string& text) {
    // Built by concatenation: the text is data, never a format.
    std::string message;
    message.reserve(kInvalidFloatBefore.size() + text.size() + kInvalidFloatAfter.size());
    message += kInvalidFloatBefore;
    message += text;
    message += kInvalidFloatAfter;
    return EConvertError(std::move(message));
}

}  // namespace conversion
