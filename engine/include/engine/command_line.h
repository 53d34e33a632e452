// A small command-line parser: a table of options, each with the names of its values, a help text and a
// handler that takes the values or rejects them with a reason. The engine's own options fill RunOptions; the
// game adds its own rows.
//
//   CommandLine cl("brimlab", "A science game for young children.");
//   cl.addEngineOptions(run);
//   cl.add({"--replay", {"FILE"}, "play a script", [&](const auto& v) { replay = v[0]; return ""; }});
//   if (auto status = cl.parse(argc, argv)) return *status;
//
// The whole command line is checked before any handler's choice takes effect: handlers only record what they
// were given (anything that acts, such as clearing the data, is left to the run). An unknown option, a
// missing value or a rejected one prints a message and the usage on stderr and asks for exit status 2; --help
// prints the usage on stdout and asks for status 0. A value never starts with "--": `--lang --headless` is a
// missing value, not the language "--headless". Words echoed in messages are shortened to a few dozen
// characters.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct RunOptions;

class CommandLine {
  public:
    // Gets the option's values (as many as it has value names); returns "" to accept them, else the reason
    // they are wrong (printed as "brimlab: --seed: <reason>").
    using Handler = std::function<std::string(const std::vector<std::string>& values)>;
    struct Option {
        std::string name; // with its dashes: "--seed"
        std::vector<std::string> valueNames;
        std::string help;
        Handler handler;
    };

    explicit CommandLine(std::string program, std::string summary = {});

    // A later option with the same name replaces the earlier one.
    void add(Option option);
    // --headless, --data-dir DIR, --quit-after SECONDS, --screenshot-every SECONDS DIR, --seed N,
    // --fullscreen
    // (--help is always there).
    void addEngineOptions(RunOptions& options);

    // nullopt: go on and run. A value: exit with that status (0 after --help, 2 after an error).
    std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err) const;
    std::optional<int> parse(int argc, char** argv) const;

    std::string usage() const;

  private:
    std::string program_, summary_;
    std::vector<Option> options_;
};

// Value checks for handlers. Each returns nullopt for a bad value.
// A decimal number of seconds from 0 (or from more than 0 when `positive`) to kMaxSeconds.
inline constexpr double kMaxSeconds = 1e9;
std::optional<double> parseSeconds(std::string_view text, bool positive = false);
// An unsigned decimal integer that fits in 64 bits.
std::optional<uint64_t> parseUnsigned(std::string_view text);
// `word` in double quotes for a message: control characters as \xNN, and cut after `limit` bytes (at a
// character boundary) with "..." and its length.
std::string quotedForMessage(std::string_view word, std::size_t limit = 60);

} // namespace eng
