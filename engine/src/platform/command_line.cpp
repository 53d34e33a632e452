/*
 * Turns the program's arguments into calls on a table of options, each with a name, value names,
 * help text and a handler. Options are registered first, the engine's own through a helper that
 * binds them to a RunOptions; the parser then walks the arguments once, handing each option its
 * values and stopping at the first complaint. Handlers report failure by returning a reason and
 * success by returning an empty string. The help text is built from the same table, so it follows
 * whatever was registered.
 */
#include "engine/command_line.h"

#include "engine/app.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace eng {

// The whole text must be one number: from_chars stops at the first character it cannot use, so
// "5s" leaves ptr short of end and is refused, while "1e3" gives 1000. It also reads "inf" and
// "nan", hence the isfinite test.
std::optional<double> parseSeconds(std::string_view text, bool positive) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    if (v < 0 || (positive && v == 0) || v > kMaxSeconds) return std::nullopt;
    return v;
}

// The limit counts bytes of the word, not of the result, where a control byte grows to four
// characters such as \x1b.
std::string quotedForMessage(std::string_view word, std::size_t limit) {
    std::string out = "\"";
    std::size_t i = 0;
    for (; i < word.size() && i < limit; ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out.push_back(char(c));
        }
    }
    if (i < word.size()) {
        // Not in the middle of a UTF-8 sequence.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
            out.pop_back();
        // The loop above removed the trailing continuation bytes; this removes their lead byte. A
        // character that fitted whole goes too: a cut just after C3 A9 drops both bytes.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "...\" (" + std::to_string(word.size()) + " bytes)";
        return out;
    }
    return out + "\"";
}

// For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping, and 2^64
// fails as out of range.
std::optional<uint64_t> parseUnsigned(std::string_view text) {
    uint64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

// A repeated name replaces the earlier option in its place, so names stay unique and the help
// keeps its order.
void CommandLine::add(Option option) {
    for (Option& o : options_)
        if (o.name == option.name) {
            o = std::move(option);
            return;
        }
    options_.push_back(std::move(option));
}

// The handlers keep a pointer to run, so it must outlive every parse made with them. They index v
// without checking its size because parse passes exactly as many values as the option has names.
void CommandLine::addEngineOptions(RunOptions& run) {
    RunOptions* r = &run;
    add({"--headless", {}, "run without a window and without sound, as fast as possible", [r](const auto&) {
             r->headless = true;
             return std::string();
         }});
    add({"--data-dir",
         {"DIR"},
         "keep settings.plist in DIR instead of the user's data folder",
         [r](const std::vector<std::string>& v) {
             if (v[0].empty()) return std::string("the folder name is empty");
             r->dataDir = v[0];
             return std::string();
         }});
    add({"--quit-after",
         {"SECONDS"},
         "quit after this much game time, as the close button does",
         [r](const std::vector<std::string>& v) {
             auto s = parseSeconds(v[0]);
             if (!s) return "not a number of seconds >= 0 (up to 1e9): " + quotedForMessage(v[0]);
             r->quitAfter = *s;
             return std::string();
         }});
    add({"--screenshot-every",
         {"SECONDS", "DIR"},
         "write a PNG of the screen every SECONDS of game time into DIR",
         [r](const std::vector<std::string>& v) {
             auto s = parseSeconds(v[0], true);
             // Far below one frame, the count of due screenshots would overflow.
             if (!s || *s < 0.001)
                 return "not a number of seconds > 0 (from 0.001 to 1e9): " + quotedForMessage(v[0]);
             if (v[1].empty()) return std::string("the folder name is empty");
             // Stored only after both values have passed, so a refused folder leaves the interval
             // unchanged too.
             r->screenshotEvery = *s;
             r->screenshotDir = v[1];
             return std::string();
         }});
    add({"--seed",
         {"N"},
         "seed the random source with N (0 to 2^64-1), for a repeatable run",
         [r](const std::vector<std::string>& v) {
             auto n = parseUnsigned(v[0]);
             if (!n) return "not an unsigned 64-bit integer: " + quotedForMessage(v[0]);
             r->seed = *n;
             return std::string();
         }});
    add({"--fullscreen", {}, "start in full screen (F11 toggles)", [r](const auto&) {
             r->fullscreen = true;
             return std::string();
         }});
}

std::string CommandLine::usage() const {
    std::ostringstream u;
    u << "usage: " << program_ << " [OPTION]...\n";
    if (!summary_.empty()) u << summary_ << "\n";
    u << "\noptions:\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Option& o : options_) {
        std::string left = o.name;
        for (const std::string& v : o.valueNames)
            left += " " + v;
        rows.emplace_back(std::move(left), o.help);
    }
    // Added by hand because parse answers --help itself, without an entry in the table.
    rows.emplace_back("--help", "show this help and exit");
    size_t width = 0;
    for (auto& [left, help] : rows)
        width = std::max(width, left.size());
    for (auto& [left, help] : rows)
        u << "  " << left << std::string(width - left.size() + 2, ' ') << help << "\n";
    return u.str();
}

// Returns an exit code when the program should end, 0 after help and 2 after an error, or nullopt
// to carry on. Handlers run as their options are met, so those before a failing argument have
// already taken effect.
std::optional<int> CommandLine::parse(const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err) const {
    auto fail = [&](const std::string& message) {
        err << program_ << ": " << message << "\n\n" << usage();
        return std::optional<int>(2);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << usage();
            return 0;
        }
        const Option* opt = nullptr;
        for (const Option& o : options_)
            if (o.name == a) opt = &o;
        if (!opt) {
            if (a.size() > 1 && a[0] == '-')
                return fail("unknown option " + (a.size() <= 60 ? a : quotedForMessage(a)));
            return fail("unexpected argument " + quotedForMessage(a));
        }
        const size_t n = opt->valueNames.size();
        // With two arguments left to hold "--screenshot-every 5", i is 0 and 2 - 0 - 1 = 1 is less
        // than 2, so a value is missing.
        bool missing = args.size() - i - 1 < n;
        // A following word that starts with "--" counts as the next option, not a value. A single
        // dash passes, so "--quit-after -1" reaches the handler and gets its message about the
        // range.
        for (size_t k = 1; !missing && k <= n; ++k)
            missing = args[i + k].starts_with("--");
        if (missing) {
            std::string names;
            for (const std::string& v : opt->valueNames)
                names += " " + v;
            return fail(a + " needs" + names);
        }
        std::vector<std::string> values(args.begin() + long(i) + 1, args.begin() + long(i + 1 + n));
        // Skips the values; the loop's own increment then steps past the option.
        i += n;
        // An option without a handler is accepted and its values are dropped.
        if (std::string why = opt->handler ? opt->handler(values) : std::string(); !why.empty())
            return fail(a + ": " + why);
    }
    return std::nullopt;
}

std::optional<int> CommandLine::parse(int argc, char** argv) const {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args, std::cout, std::cerr);
}

} // namespace eng
