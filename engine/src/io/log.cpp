/*
 * Formats printf-style messages and passes them to a replaceable sink, or to stderr when none is
 * set. The "once" variants first record a key and stay silent if it was already known. Sink and
 * keys share one mutex, which is released before a message is delivered.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng::log {
namespace {

struct State {
    std::mutex mutex;
    Sink sink;
    std::unordered_set<std::string> onceKeys;
};

State& state() {
    // Created on first use, so logging also works during the static initialisation of other files.
    static State s;
    return s;
}

const char* prefix(Level level) {
    switch (level) {
    case Level::Info:
        return "brimlab: ";
    case Level::Warn:
        return "brimlab: warning: ";
    case Level::Error:
        return "brimlab: error: ";
    }
    return "brimlab: ";
}

std::string format(const char* fmt, va_list args) {
    va_list copy;
    // The first pass uses up the copy, leaving args intact for a second pass when the text does
    // not fit.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    // On a formatting error the raw format string is logged, so the message is not lost entirely.
    if (n < 0) return fmt;
    // n leaves out the terminator: 255 characters still fit, while 256 need the larger buffer of
    // 257.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

void emit(Level level, const std::string& message) {
    // The sink is copied so that it runs outside the lock and may itself log.
    Sink sink;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        sink = s.sink;
    }
    if (sink) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "%s%s\n", prefix(level), message.c_str());
}

bool firstTime(std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Test and insertion are one step under the lock, so two threads cannot both be first with a
    // key.
    return s.onceKeys.emplace(key).second;
}

} // namespace

// A macro because va_start must run in the variadic function itself; it expects that function's
// parameter to be called fmt.
#define ENG_LOG_BODY(level)                                                                                  \
    va_list args;                                                                                            \
    va_start(args, fmt);                                                                                     \
    std::string message = format(fmt, args);                                                                 \
    va_end(args);                                                                                            \
    emit(level, message)

void info(const char* fmt, ...) {
    ENG_LOG_BODY(Level::Info);
}
void warn(const char* fmt, ...) {
    ENG_LOG_BODY(Level::Warn);
}
void error(const char* fmt, ...) {
    ENG_LOG_BODY(Level::Error);
}

bool warnOnce(std::string_view key, const char* fmt, ...) {
    if (!firstTime(key)) return false;
    ENG_LOG_BODY(Level::Warn);
    return true;
}

bool errorOnce(std::string_view key, const char* fmt, ...) {
    // Keys are shared with warnOnce, so a key already used there silences this call too.
    if (!firstTime(key)) return false;
    ENG_LOG_BODY(Level::Error);
    return true;
}

#undef ENG_LOG_BODY

Sink setSink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The old sink is returned so that a caller can put it back. Another thread that has already
    // copied it may still call it after this returns.
    Sink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

} // namespace eng::log
