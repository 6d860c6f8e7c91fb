#include "sysutils/exception.h"

#include <utility>

namespace sysutils {

// Kept out of line so that the return address it records is the place that raised the exception.
[[gnu::noinline]] Exception::Exception(std::string message)
    : Exception(std::move(message), __builtin_return_address(0)) {}

Exception::Exception(std::string message, const void* address)
    : message_(std::move(message)), address_(address) {}

}  // namespace sysutils
