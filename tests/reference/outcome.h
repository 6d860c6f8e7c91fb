// What one conversion leaves behind: the result text it wrote (nothing when it wrote none),
// or the exception's class name and message, and the amount text afterwards.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace reference {

struct Outcome {
    std::optional<std::string> result;
    std::string exception_class;  // empty on success
    std::string message;
    std::string amount;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome);

// The production conversion on plain texts, with the separator set first. A result text
// that a failed conversion changed is reported as written.
Outcome ProductionDollarInEuro(std::string amount, const std::string& rate, char separator);

}  // namespace reference
