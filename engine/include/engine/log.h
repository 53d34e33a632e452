// Diagnostic logging for the engine and the game: printf-style lines on stderr.
//
// Data errors (a missing file, a malformed property list) are logged, never thrown. Things that can repeat
// every frame go through warnOnce, which logs a given key only the first time in the process.
#pragma once

#include <functional>
#include <string_view>

#if defined(__GNUC__) || defined(__clang__)
#define ENG_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ENG_PRINTF_FORMAT(fmt, args)
#endif

namespace eng::log {

enum class Level { Info, Warn, Error };

void info(const char* fmt, ...) ENG_PRINTF_FORMAT(1, 2);
void warn(const char* fmt, ...) ENG_PRINTF_FORMAT(1, 2);
void error(const char* fmt, ...) ENG_PRINTF_FORMAT(1, 2);

// Logs a warning the first time `key` is seen in this process; later calls with the same key are silent.
// Returns true when the line was logged.
bool warnOnce(std::string_view key, const char* fmt, ...) ENG_PRINTF_FORMAT(2, 3);
// The same at error level; the keys are shared with warnOnce.
bool errorOnce(std::string_view key, const char* fmt, ...) ENG_PRINTF_FORMAT(2, 3);

// Where lines go. The default sink writes "brimlab: warning: ..." to stderr. Tests install their own sink to
// look at what was logged; an empty function restores the default. Returns the previous sink.
using Sink = std::function<void(Level, std::string_view message)>;
Sink setSink(Sink sink);

} // namespace eng::log
