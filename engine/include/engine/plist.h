// XML property lists: a small value type, a parser and a writer.
//
// A value is one of: nothing (null), bool, integer (64-bit), real (double), string (UTF-8), date (seconds
// since 1970 UTC), data (bytes, base64 in the file), array, dict. A dict keeps its keys in the order they
// were first inserted, so a file that is read and written back keeps its order; a person reads these files.
//
// Reading never throws and never stops the game: a malformed or missing file gives a logged reason and a null
// value. Hostile input is bounded: nesting deeper than kPlistMaxDepth is refused, integers out of the 64-bit
// range saturate, reals beyond the double range saturate to the largest finite value (with a warning).
//
// Accessors take a default that they return when the value has another type ("wrong type" is not an error for
// the reader): asInt/asReal convert between integer and real, asBool accepts integers (non-zero is true).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

inline constexpr int kPlistMaxDepth = 256;

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistData = std::vector<std::uint8_t>;

struct PlistDate {
    std::int64_t secondsSinceEpoch = 0; // UTC
    bool operator==(const PlistDate&) const = default;
};

// An insertion-ordered dictionary with hashed lookup.
class PlistDict {
  public:
    using Entry = std::pair<std::string, PlistValue>;

    PlistDict();
    PlistDict(const PlistDict&);
    PlistDict(PlistDict&&) noexcept;
    PlistDict& operator=(const PlistDict&);
    PlistDict& operator=(PlistDict&&) noexcept;
    ~PlistDict();

    std::size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    const std::vector<Entry>& entries() const { return entries_; }

    const PlistValue* find(std::string_view key) const;
    PlistValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value of an existing key in place (its position stays), or appends a new key.
    PlistValue& set(std::string_view key, PlistValue value);
    bool erase(std::string_view key);
    void clear();

    // Equal when the same keys hold equal values in the same order.
    bool operator==(const PlistDict& other) const;

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void rebuildIndex();

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

class PlistValue {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Date, Data, Array, Dict };

    PlistValue() = default;
    PlistValue(bool v) : v_(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) PlistValue(T v) : v_(clampToInt64(v)) {}
    template <std::floating_point T> PlistValue(T v) : v_(static_cast<double>(v)) {}
    PlistValue(std::string v) : v_(std::move(v)) {}
    PlistValue(std::string_view v) : v_(std::string(v)) {}
    PlistValue(const char* v) : v_(std::string(v)) {}
    PlistValue(PlistDate v) : v_(v) {}
    PlistValue(PlistData v) : v_(std::move(v)) {}
    PlistValue(PlistArray v) : v_(std::move(v)) {}
    PlistValue(PlistDict v) : v_(std::move(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    bool asBool(bool fallback = false) const;
    // Reals are truncated toward zero and saturate at the int range; NaN gives the fallback.
    int asInt(int fallback = 0) const;
    std::int64_t asInt64(std::int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    // Saturates at the float range (infinities and NaN stay as they are).
    float asFloat(float fallback = 0.0f) const;
    // A reference to the string, or to an empty string for any other type.
    const std::string& asString() const;
    std::string asString(std::string_view fallback) const;
    PlistDate asDate(PlistDate fallback = {}) const;
    // References to the container, or to a shared empty one for any other type.
    const PlistData& asData() const;
    const PlistArray& asArray() const;
    const PlistDict& asDict() const;

    // Mutable access, or nullptr for another type.
    PlistArray* array() { return std::get_if<PlistArray>(&v_); }
    PlistDict* dict() { return std::get_if<PlistDict>(&v_); }

    // Dict lookup: nullptr when this is not a dict or the key is absent.
    const PlistValue* find(std::string_view key) const;
    // Chained lookups that never fail: a null value stands for anything absent.
    const PlistValue& operator[](std::string_view key) const;
    const PlistValue& operator[](std::size_t index) const;
    // Number of entries of an array or dict, else 0.
    std::size_t size() const;

    bool operator==(const PlistValue& other) const { return v_ == other.v_; }

  private:
    template <std::integral T> static std::int64_t clampToInt64(T v) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            constexpr auto max = static_cast<std::uint64_t>(INT64_MAX);
            return v > max ? INT64_MAX : static_cast<std::int64_t>(v);
        } else {
            return static_cast<std::int64_t>(v);
        }
    }

    std::variant<std::monostate, bool, std::int64_t, double, std::string, PlistDate, PlistData, PlistArray,
                 PlistDict>
        v_;
};

struct PlistParseResult {
    PlistValue value;  // null when parsing failed
    std::string error; // empty on success; otherwise why, with a line number where known
    bool ok() const { return error.empty(); }
};

// Parses a whole document. The root is the single value inside <plist>; a document whose root element is a
// value element itself (<dict> ...) is accepted too. An empty <plist/> is a valid null value.
PlistParseResult parsePlistChecked(std::string_view xml);
// A document whose root is a dict, read entry by entry: an entry of that dict whose value does not read (a
// malformed number, date or base64, an unknown element, a key without a value) is left out and named in
// `dropped` ("\"key\": why"); every other entry is kept. A document that is not well-formed XML or whose root
// is not a dict still fails as a whole.
struct PlistDictParse {
    PlistDict dict;
    std::vector<std::string> dropped;
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
};
PlistDictParse parsePlistDictLeniently(std::string_view xml);
// The same, logging the reason (with `origin` naming the source) and giving null on failure.
PlistValue parsePlist(std::string_view xml, std::string_view origin = "property list");
// Reads an asset through the asset search path; missing or malformed files are logged once per name.
PlistValue loadPlist(std::string_view name);
// Reads a file by path; failures are logged.
PlistValue loadPlistFile(const std::filesystem::path& file);

// A complete XML document with the usual header, tab-indented. Null entries inside containers are skipped.
std::string writePlist(const PlistValue& value);

// Defined here, where PlistValue is complete.
inline std::size_t PlistDict::size() const {
    return entries_.size();
}
inline bool PlistDict::empty() const {
    return entries_.empty();
}
inline std::vector<PlistDict::Entry>::const_iterator PlistDict::begin() const {
    return entries_.begin();
}
inline std::vector<PlistDict::Entry>::const_iterator PlistDict::end() const {
    return entries_.end();
}

} // namespace eng
