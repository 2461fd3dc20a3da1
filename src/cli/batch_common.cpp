// Argument parsing for the batch commands; see batch_common.h.
#include "cli/batch_common.h"

#include <algorithm>

namespace cli {

// Turns the words after a batch command into plain arguments, flags and option values, checked
// against the list of options the command hands in. ParseBatchArgs walks the words once from left
// to right and fills a BatchArgs, which the accessors then read without changing it. Names are
// stored with their leading dashes, so a lookup must spell them the same way, as in "--lan". A
// usage error drops the partial result.
bool BatchArgs::flag(std::string_view name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::optional<std::string> BatchArgs::value(std::string_view name) const {
    auto it = values.find(name);
    // The second test guards front(): values is a public member, so a name could stand there with
    // no value.
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

std::vector<std::string> BatchArgs::all(std::string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? std::vector<std::string>{} : it->second;
}

std::optional<BatchArgs> ParseBatchArgs(const Command& c, const std::vector<std::string>& args,
                                        std::size_t minPositional, std::size_t maxPositional,
                                        std::initializer_list<OptionSpec> specs) {
    BatchArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty word and a lone "-" are shorter than two characters and count as plain
        // arguments.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t eq = a.find('=');
        // Without a "=", eq is npos and substr takes the whole word; "--before=6" gives
        // "--before".
        const std::string name = a.substr(0, eq);
        auto spec = std::find_if(specs.begin(), specs.end(),
                                 [&](const OptionSpec& s) { return s.name == name; });
        if (spec == specs.end()) {
            UsageError(c, "unknown option '" + name + "'");
            return std::nullopt;
        }
        if (spec->kind == OptionKind::Flag) {
            if (eq != std::string::npos) {
                UsageError(c, "option " + name + " takes no value");
                return std::nullopt;
            }
            if (!parsed.flag(name)) parsed.flags.push_back(name);
            continue;
        }
        if (spec->kind == OptionKind::Value && parsed.values.count(name)) {
            UsageError(c, "option " + name + " given twice");
            return std::nullopt;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken even when it begins with a dash, and the increment keeps the
            // loop from reading it again.
            value = args[++i];
        } else {
            UsageError(c, "option " + name + " needs a value");
            return std::nullopt;
        }
        parsed.values[name].push_back(value);
    }
    const std::size_t n = parsed.positional.size();
    if (n < minPositional || n > maxPositional) {
        std::string expected = std::to_string(minPositional);
        // The largest size_t as maximum means no upper limit: 1 with it reads "at least 1", 1 with
        // 3 reads "1 to 3".
        if (maxPositional != minPositional)
            expected = maxPositional == static_cast<std::size_t>(-1)
                           ? "at least " + expected
                           : expected + " to " + std::to_string(maxPositional);
        UsageError(c, "expects " + expected +
                          (minPositional == 1 && maxPositional == 1 ? " argument" : " arguments") +
                          ", got " + std::to_string(n));
        return std::nullopt;
    }
    return parsed;
}

} // namespace cli
