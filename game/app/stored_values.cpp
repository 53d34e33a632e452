/*
 * Turns the settings store's loosely typed values into a progress number and an optional language
 * choice. Reading progress never writes: a valid integer is returned at once, and other kinds are
 * converted, clamped and reported through a once-only warning. The repair step reuses that reading
 * and flushes the result, so later reads take the short path.
 */
#include "app/stored_values.h"

#include "engine/log.h"
#include "engine/plist.h"
#include "engine/settings_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kPhaseKey = "phase";

// The progress a number stands for.
int progressOf(double v) {
    // NaN passes through std::clamp unchanged, and converting it to int is undefined.
    if (std::isnan(v)) return 1;
    const double whole = std::trunc(v);
    // Clamping comes before the cast because a double outside int's range must not be converted;
    // 12.9 gives 12, 0.5 gives 1.
    return int(std::clamp(whole, 1.0, double(kMaxProgress)));
}

bool validProgress(const eng::PlistValue& v) {
    return v.isInteger() && v.asInt64() >= 1 && v.asInt64() <= kMaxProgress;
}

std::string describe(const eng::PlistValue* v) {
    if (!v) return "nothing";
    char buf[64];
    switch (v->type()) {
    case eng::PlistValue::Type::Bool:
        return v->asBool() ? "true" : "false";
    case eng::PlistValue::Type::Integer:
        return std::to_string(v->asInt64());
    case eng::PlistValue::Type::Real:
        std::snprintf(buf, sizeof buf, "%g", v->asReal());
        return buf;
    case eng::PlistValue::Type::String:
        return "the text \"" + v->asString().substr(0, 40) + "\"";
    default:
        return "a value of another kind";
    }
}

} // namespace

int storedProgress() {
    const eng::PlistValue* v = eng::settings().values().find(kPhaseKey);
    if (v && validProgress(*v)) return int(v->asInt64());
    int progress = 1;
    if (v && v->isInteger()) {
        // Clamped while still 64 bits wide: narrowed first, 4294967301 could turn into 5 instead
        // of 12.
        progress = int(std::clamp<std::int64_t>(v->asInt64(), 1, kMaxProgress));
    } else if (v && v->isReal()) {
        progress = progressOf(v->asReal());
    } else if (v && v->isString()) {
        const std::string& s = v->asString();
        const char* b = s.data();
        const char* e = s.data() + s.size();
        while (b < e && (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r'))
            ++b;
        while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r'))
            --e;
        // std::from_chars skips no blanks and takes no plus sign, so both are stripped by hand.
        if (b < e && *b == '+') ++b;
        double d = 0;
        auto [ptr, ec] = std::from_chars(b, e, d);
        // The number must fill the whole trimmed text: " +7.5 " reads as 7, while "7 levels" stays
        // at 1.
        if (ec == std::errc() && ptr == e && b < e) progress = progressOf(d);
    }
    eng::log::warnOnce("stored-progress",
                       "the stored progress \"phase\" holds %s, not a whole number from 1 to %d: read as %d",
                       describe(v).c_str(), kMaxProgress, progress);
    return progress;
}

void repairStoredProgress() {
    eng::SettingsStore& store = eng::settings();
    const eng::PlistValue* v = store.values().find(kPhaseKey);
    // A missing key falls through too, so a first launch stores 1.
    if (v && validProgress(*v)) return;
    store.setInt(kPhaseKey, storedProgress());
    store.flush();
}

std::optional<int> storedLanguageChoice() {
    eng::SettingsStore& store = eng::settings();
    if (!store.getBool("IsLocalAppLanguage")) return std::nullopt;
    const eng::PlistValue* id = store.values().find("MyMultiLanguageID");
    if (!id || !id->isNumber()) {
        eng::log::warnOnce("stored-language", "a language choice is stored without its language "
                                              "(\"MyMultiLanguageID\"): the device's language is used");
        return std::nullopt;
    }
    return store.getInt("MyMultiLanguageID");
}
