// Argument parsing for the batch commands (split, splice, compress, fixtime), whose options
// include plain flags and options that may be repeated.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace cli {

enum class OptionKind {
    Flag,     // "--lan": no value
    Value,    // "--before 6" or "--before=6", at most once
    Repeated, // "--level NAME", any number of times, values kept in order
};

struct OptionSpec {
    std::string_view name;
    OptionKind kind;
};

struct BatchArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>, std::less<>> values;
    std::vector<std::string> flags;

    bool flag(std::string_view name) const;
    // The value of a Value option, or nullopt when it was not given.
    std::optional<std::string> value(std::string_view name) const;
    // The values of a Repeated option in the order given.
    std::vector<std::string> all(std::string_view name) const;
};

// Splits args into plain arguments (between minPositional and maxPositional of them) and the
// options named in specs; "--" ends the options. Anything else is a usage error, printed here;
// the caller returns kUsage when the result is empty.
std::optional<BatchArgs> ParseBatchArgs(const Command& c, const std::vector<std::string>& args,
                                        std::size_t minPositional, std::size_t maxPositional,
                                        std::initializer_list<OptionSpec> specs);

} // namespace cli
