// Property lists. Sections: the value type; number, date and base64 codecs; the parser; the writer; loading.
#include "engine/plist.h"

#include "engine/files.h"
#include "engine/log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

namespace eng {

// ---- Value type -------------------------------------------------------------------------------------------

PlistDict::PlistDict() = default;
// Memberwise copies are enough because index_ holds positions in entries_, not pointers, and these
// mean the same in the copy.
PlistDict::PlistDict(const PlistDict&) = default;
PlistDict::PlistDict(PlistDict&&) noexcept = default;
PlistDict& PlistDict::operator=(const PlistDict&) = default;
PlistDict& PlistDict::operator=(PlistDict&&) noexcept = default;
PlistDict::~PlistDict() = default;

// index_ gives the position and entries_ holds the pair, so iteration can follow insertion order
// while lookup goes by key. Later changes to the dict may invalidate the returned pointer.
const PlistValue* PlistDict::find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

PlistValue* PlistDict::find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// A known key keeps its place in the order and only its value is replaced; a new key goes to the
// end. Use the returned reference before the next change to the dict, which may move the entries.
PlistValue& PlistDict::set(std::string_view key, PlistValue value) {
    if (auto it = index_.find(key); it != index_.end()) {
        PlistValue& slot = entries_[it->second].second;
        slot = std::move(value);
        return slot;
    }
    // The size before the append is the position the new entry will get, so this line must come
    // before the emplace_back.
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
    return entries_.back().second;
}

bool PlistDict::erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Entries behind the erased one have moved down by one: after erasing position 1 of 3, the
    // entry once at 2 is at 1. Each erase therefore costs time in proportion to the size of the
    // dict.
    rebuildIndex();
    return true;
}

void PlistDict::clear() {
    entries_.clear();
    index_.clear();
}

void PlistDict::rebuildIndex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(entries_[i].first, i);
}

bool PlistDict::operator==(const PlistDict& other) const {
    // Order counts: the same pairs inserted in a different order compare unequal. The index
    // follows from the entries and needs no comparison.
    return entries_ == other.entries_;
}

namespace {
// These shared empty values let the accessors below return a reference even when the value has
// another type.
const std::string kEmptyString;
const PlistData kEmptyData;
const PlistArray kEmptyArray;
const PlistDict kEmptyDict;
const PlistValue kNullValue;

// Drops the fraction and clamps to the range of Int: 3.9 gives 3, -3.9 gives -3, and 1e300 gives
// the largest value. NaN has no nearest integer, so it gives the fallback.
template <typename Int> Int saturatingTruncate(double d, Int fallback) {
    if (std::isnan(d)) return fallback;
    // The bounds are powers of two, exact in a double; compare before converting to stay defined.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = -lo; // 2^(bits-1): one past the largest value
    if (d <= lo) return std::numeric_limits<Int>::min();
    // The test includes hi itself because hi is already one too large. For a 32-bit int,
    // 2147483647.5 lies below it and still truncates to the maximum.
    if (d >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}
} // namespace

// Numbers convert, with anything but zero being true. Text is not interpreted, so a string "true"
// gives the fallback.
bool PlistValue::asBool(bool fallback) const {
    if (auto b = std::get_if<bool>(&v_)) return *b;
    if (auto i = std::get_if<std::int64_t>(&v_)) return *i != 0;
    if (auto r = std::get_if<double>(&v_)) return *r != 0.0;
    return fallback;
}

// A bool gives the fallback here, although asBool accepts integers: the conversion goes one way
// only.
std::int64_t PlistValue::asInt64(std::int64_t fallback) const {
    if (auto i = std::get_if<std::int64_t>(&v_)) return *i;
    if (auto r = std::get_if<double>(&v_)) return saturatingTruncate<std::int64_t>(*r, fallback);
    return fallback;
}

int PlistValue::asInt(int fallback) const {
    if (auto i = std::get_if<std::int64_t>(&v_)) {
        // Clamped before the cast, so 3000000000 gives 2147483647 instead of wrapping to a
        // negative number.
        if (*i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (*i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(*i);
    }
    if (auto r = std::get_if<double>(&v_)) return saturatingTruncate<int>(*r, fallback);
    return fallback;
}

double PlistValue::asReal(double fallback) const {
    if (auto r = std::get_if<double>(&v_)) return *r;
    if (auto i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    return fallback;
}

float PlistValue::asFloat(float fallback) const {
    const double d = asReal(fallback);
    constexpr double max = std::numeric_limits<float>::max();
    // Converting a finite double beyond the range of float is undefined, so 1e39 becomes the
    // largest float. Infinities exist in float and pass through.
    if (d > max && !std::isinf(d)) return std::numeric_limits<float>::max();
    if (d < -max && !std::isinf(d)) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

// The reference points into this value or at the shared empty string, so it must not outlive a
// change to the value. The overload with a fallback returns a copy instead.
const std::string& PlistValue::asString() const {
    auto s = std::get_if<std::string>(&v_);
    return s ? *s : kEmptyString;
}

std::string PlistValue::asString(std::string_view fallback) const {
    auto s = std::get_if<std::string>(&v_);
    return s ? *s : std::string(fallback);
}

PlistDate PlistValue::asDate(PlistDate fallback) const {
    auto d = std::get_if<PlistDate>(&v_);
    return d ? *d : fallback;
}

const PlistData& PlistValue::asData() const {
    auto d = std::get_if<PlistData>(&v_);
    return d ? *d : kEmptyData;
}

const PlistArray& PlistValue::asArray() const {
    auto a = std::get_if<PlistArray>(&v_);
    return a ? *a : kEmptyArray;
}

const PlistDict& PlistValue::asDict() const {
    auto d = std::get_if<PlistDict>(&v_);
    return d ? *d : kEmptyDict;
}

const PlistValue* PlistValue::find(std::string_view key) const {
    auto d = std::get_if<PlistDict>(&v_);
    return d ? d->find(key) : nullptr;
}

// A missing key, or a value that is not a dict, gives the shared null value. A chain such as
// v["a"]["b"].asInt(5) thus reaches its fallback without checks in between; find tells a missing
// key apart by returning nullptr.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : kNullValue;
}

const PlistValue& PlistValue::operator[](std::size_t index) const {
    auto a = std::get_if<PlistArray>(&v_);
    // An index past the end is treated like a missing key and gives the null value.
    return a && index < a->size() ? (*a)[index] : kNullValue;
}

// Only containers have a size; a string or a data value reports 0 whatever its length.
std::size_t PlistValue::size() const {
    if (auto a = std::get_if<PlistArray>(&v_)) return a->size();
    if (auto d = std::get_if<PlistDict>(&v_)) return d->size();
    return 0;
}

// ---- Codecs -----------------------------------------------------------------------------------------------

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Saturated still delivers a usable number, clamped to the range. Bad leaves the output argument
// as it was.
enum class NumberStatus { Ok, Saturated, Bad };

// Decimal or 0x-hexadecimal, optional sign. Out-of-range values saturate.
NumberStatus parseInteger(std::string_view text, std::int64_t& out) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // A lone "0x" is not taken as a prefix. It is read as decimal, stops at the x and ends up Bad.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return NumberStatus::Bad;
    std::uint64_t magnitude = 0;
    // Parsing into an unsigned type makes from_chars refuse a sign, so a second one, as in "+-5",
    // is an error.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    // Checked before the range, because from_chars moves past all the digits even when the number
    // is too large. Trailing junk is thus Bad and not Saturated.
    if (end != s.data() + s.size()) return NumberStatus::Bad;
    constexpr auto maxPositive = static_cast<std::uint64_t>(INT64_MAX);
    // The negative side reaches one further: -9223372036854775808 is Ok, while 9223372036854775808
    // saturates to INT64_MAX.
    if (ec == std::errc::result_out_of_range || magnitude > maxPositive + (negative ? 1 : 0)) {
        out = negative ? INT64_MIN : INT64_MAX;
        return NumberStatus::Saturated;
    }
    if (ec != std::errc{}) return NumberStatus::Bad;
    // Negating as unsigned stays defined for a magnitude of 2^63, which has no positive
    // counterpart in int64_t.
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return NumberStatus::Ok;
}

// The decimal order of magnitude of a finite decimal literal (digits, point, exponent), used only to tell an
// overflow from an underflow when from_chars reports the value out of range.
long decimalOrder(std::string_view s) {
    long intDigits = 0, leadingFractionZeros = 0;
    bool seenNonZero = false, inFraction = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        const char c = s[i];
        if (c == '.') {
            inFraction = true;
        } else if (!inFraction) {
            // Leading zeros carry no magnitude, so "007" counts one digit, while zeros after the
            // first nonzero digit do count.
            if (c != '0' || seenNonZero) {
                seenNonZero = true;
                ++intDigits;
            }
        } else if (!seenNonZero) {
            if (c == '0') {
                ++leadingFractionZeros;
            } else {
                seenNonZero = true;
            }
        }
    }
    long exponent = 0;
    if (i < s.size()) {
        std::string_view e = s.substr(i + 1);
        // from_chars accepts a minus but no plus, so the plus of "1e+400" is removed first.
        if (!e.empty() && e.front() == '+') e.remove_prefix(1);
        auto [p, ec] = std::from_chars(e.data(), e.data() + e.size(), exponent);
        // An exponent too long for a long is replaced by one far beyond the range of double. Its
        // sign is what decides between overflow and underflow.
        if (ec == std::errc::result_out_of_range) exponent = (e.front() == '-') ? -1000000 : 1000000;
    }
    // "123.4e5" has three integer digits and gives 2 + 5 = 7. "0.001" has two zeros after the
    // point and gives -3.
    const long mantissaOrder = intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1);
    return mantissaOrder + exponent;
}

NumberStatus parseReal(std::string_view text, double& out) {
    std::string_view s = trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // With the plus gone, from_chars would accept the minus, so "+-1" has to be refused here.
        if (!s.empty() && s.front() == '-') return NumberStatus::Bad;
    }
    const bool negative = !s.empty() && s.front() == '-';
    if (s.empty()) return NumberStatus::Bad;
    // Only plain decimal forms and the words inf/infinity/nan: no hexadecimal floats.
    if (s.find_first_of("xXpP") != std::string_view::npos) return NumberStatus::Bad;
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (end != s.data() + s.size()) return NumberStatus::Bad;
    if (ec == std::errc::result_out_of_range) {
        // from_chars gives the same error for both ends of the range. "1e400" has order 400 and
        // saturates at the largest double; "1e-400" has order -400 and becomes 0, which counts as
        // Ok and not as saturated.
        const bool overflow = decimalOrder(negative ? s.substr(1) : s) > 0;
        const double magnitude = overflow ? std::numeric_limits<double>::max() : 0.0;
        out = negative ? -magnitude : magnitude;
        return overflow ? NumberStatus::Saturated : NumberStatus::Ok;
    }
    if (ec != std::errc{}) return NumberStatus::Bad;
    out = value;
    return NumberStatus::Ok;
}

// Dates are written as "YYYY-MM-DDTHH:MM:SSZ", always UTC.
bool parseDate(std::string_view text, PlistDate& out) {
    std::string_view s = trim(text);
    // The length is tested first, so all the fixed positions read after it exist.
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        s[19] != 'Z') {
        return false;
    }
    auto field = [&](std::size_t at, std::size_t len, int& value) {
        // The digits are checked by hand because from_chars into an int would take "-5" for a
        // two-character field, or stop early without complaint.
        for (std::size_t i = at; i < at + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
        }
        std::from_chars(s.data() + at, s.data() + at + len, value);
        return true;
    };
    int y, mo, d, h, mi, sec;
    if (!field(0, 4, y) || !field(5, 2, mo) || !field(8, 2, d) || !field(11, 2, h) || !field(14, 2, mi) ||
        !field(17, 2, sec)) {
        return false;
    }
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() knows the length of each month and refuses February 30. A leap second of 60 is let
    // through and equals the first second of the next minute.
    if (!ymd.ok() || h > 23 || mi > 59 || sec > 60) return false;
    const auto days = sys_days{ymd}.time_since_epoch().count();
    // Widened to 64 bits before multiplying, so distant dates do not overflow. For example,
    // 1970-01-02T00:00:01Z gives 86400 + 1 = 86401.
    out.secondsSinceEpoch = static_cast<std::int64_t>(days) * 86400 + h * 3600 + mi * 60 + sec;
    return true;
}

std::string formatDate(PlistDate date) {
    using namespace std::chrono;
    std::int64_t secs = date.secondsSinceEpoch;
    std::int64_t days = secs / 86400;
    std::int64_t rest = secs % 86400;
    // Division rounds toward zero, so times before 1970 leave a negative rest. For -1 the rest
    // becomes 86399 and the day -1, which is written as 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return buf;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Whitespace anywhere is ignored; padding is optional but nothing may follow it.
bool decodeBase64(std::string_view text, PlistData& out) {
    std::array<int, 256> table;
    // The table inverts the alphabet, with -1 marking each byte that is not part of it.
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = table[static_cast<unsigned char>(c)];
        // A symbol after any "=" is refused, so two padded texts joined together do not decode.
        if (v < 0 || padding > 0) return false;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            // Four symbols make 24 bits, and each cast keeps the lowest 8 of the shifted value.
            // "TWFu" gives the bytes 77, 97 and 110.
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover symbol holds only six bits, too few for a byte. The padding is only capped at
    // two and not matched to the leftover symbols, as it may be absent.
    if (padding > 2 || count == 1) return false;
    if (count == 2) {
        // Two symbols hold 12 bits, of which the upper 8 are the byte: "TQ" gives 77. Three hold
        // 18 bits and yield two bytes. The spare low bits are ignored.
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return true;
}

void encodeBase64(const PlistData& data, std::string& out, std::string_view indent) {
    constexpr std::size_t kLineChars = 76;
    std::size_t lineLength = 0;
    auto put = [&](char c) {
        // The indent is written with the first character of a line, not after a line break. Data
        // that exactly fills its last line, such as 57 bytes for 76 characters, leaves no stray
        // indent behind.
        if (lineLength == 0) out.append(indent);
        out.push_back(c);
        if (++lineLength == kLineChars) {
            out.push_back('\n');
            lineLength = 0;
        }
    };
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        put(kBase64Alphabet[(v >> 18) & 63]);
        put(kBase64Alphabet[(v >> 12) & 63]);
        put(kBase64Alphabet[(v >> 6) & 63]);
        put(kBase64Alphabet[v & 63]);
    }
    if (i < data.size()) {
        const bool two = i + 1 < data.size();
        const std::uint32_t v = (data[i] << 16) | (two ? data[i + 1] << 8 : 0);
        put(kBase64Alphabet[(v >> 18) & 63]);
        put(kBase64Alphabet[(v >> 12) & 63]);
        // One leftover byte gives two symbols and "==", so 77 becomes "TQ=="; two leftover bytes
        // give three symbols and a single "=".
        put(two ? kBase64Alphabet[(v >> 6) & 63] : '=');
        put('=');
    }
    // A full last line already has its line break from put, so only a partial one gets it here.
    if (lineLength != 0) out.push_back('\n');
}

// ---- Parser -----------------------------------------------------------------------------------------------

class Parser {
  public:
    // `lenient`: an entry of the top-level dict whose value does not read is left out and noted in
    // dropped(), instead of failing the whole document.
    explicit Parser(std::string_view xml, bool lenient = false) : xml_(xml), lenient_(lenient) {}

    // Filled while run() works, one text per skipped entry with its key and the reason, so read it
    // afterwards.
    const std::vector<std::string>& dropped() const { return dropped_; }

    // pugixml builds the tree, then the parse functions turn it into values. They report failure
    // through error_ and not through what they return, so callers test error_ after a call. On
    // failure the result has an error and its value stays null.
    PlistParseResult run() {
        PlistParseResult result;
        pugi::xml_document doc;
        // The extra flag keeps whitespace that is the only content of an element; without it a
        // <string> holding one space would read as empty.
        const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
        const pugi::xml_parse_result parsed = doc.load_buffer(xml_.data(), xml_.size(), options);
        if (!parsed) {
            result.error =
                "XML error at line " + std::to_string(lineOf(parsed.offset)) + ": " + parsed.description();
            return result;
        }
        pugi::xml_node root = doc.document_element();
        if (!root) {
            result.error = "no root element";
            return result;
        }
        PlistValue value;
        // The <plist> wrapper is optional: any other root element is read as the value itself.
        if (std::strcmp(root.name(), "plist") == 0) {
            pugi::xml_node only;
            for (pugi::xml_node child : root.children()) {
                if (!checkIgnorable(child)) break;
                if (child.type() != pugi::node_element) continue;
                if (only) {
                    fail(child, "more than one value inside <plist>");
                    break;
                }
                only = child;
            }
            // An empty <plist> is no error and gives a null value.
            if (error_.empty() && only) value = parseValue(only, 0);
        } else {
            value = parseValue(root, 0);
        }
        if (!error_.empty()) {
            result.error = std::move(error_);
            return result;
        }
        // Clamped numbers and repeated keys do not fail a document, so they are counted on the way
        // and reported once here.
        if (saturated_ > 0) {
            log::warn("property list: %zu number(s) out of range were saturated", saturated_);
        }
        if (duplicateKeys_ > 0) {
            log::warn("property list: %zu duplicate dict key(s); the last value of each was kept",
                      duplicateKeys_);
        }
        result.value = std::move(value);
        return result;
    }

  private:
    std::size_t lineOf(std::ptrdiff_t offset) const {
        std::size_t line = 1;
        const auto end = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, offset));
        for (std::size_t i = 0; i < end && i < xml_.size(); ++i)
            line += xml_[i] == '\n';
        return line;
    }

    PlistValue fail(pugi::xml_node at, const std::string& why) {
        // The first error is kept because it is the closest to the cause. The null value returned
        // lets callers fail and return in one statement.
        if (error_.empty()) error_ = "line " + std::to_string(lineOf(at.offset_debug())) + ": " + why;
        return {};
    }

    // Comments, processing instructions and whitespace may sit between values; text may not.
    bool checkIgnorable(pugi::xml_node node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            if (!trim(node.value()).empty()) {
                fail(node, "unexpected text \"" + std::string(trim(node.value()).substr(0, 40)) + "\"");
                return false;
            }
        }
        return true;
    }

    // The text content of a leaf element; child elements are an error.
    bool leafText(pugi::xml_node node, std::string& out) {
        out.clear();
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // Text is appended piece by piece, as a comment or CDATA section splits it into
                // several nodes: "ab<!-- x -->cd" gives "abcd".
                out += child.value();
            } else if (child.type() == pugi::node_element) {
                fail(child, std::string("unexpected <") + child.name() + "> inside <" + node.name() + ">");
                return false;
            }
        }
        return true;
    }

    PlistValue parseValue(pugi::xml_node node, int depth) {
        const std::string_view name = node.name();
        if (name == "dict" || name == "array") {
            // The limit bounds the recursion, so a deeply nested document ends in an error and not
            // in an exhausted stack.
            if (depth >= kPlistMaxDepth) {
                return fail(node, "nesting deeper than " + std::to_string(kPlistMaxDepth) + " levels");
            }
            // The container is parsed with its own level, so a top-level dict has depth 1. The
            // lenient checks in parseDict rely on that number.
            return name == "dict" ? parseDict(node, depth + 1) : parseArray(node, depth + 1);
        }
        if (name == "true") return PlistValue(true);
        if (name == "false") return PlistValue(false);

        std::string text;
        if (!leafText(node, text)) return {};
        if (name == "string") return PlistValue(std::move(text));
        if (name == "integer") {
            std::int64_t v = 0;
            const NumberStatus status = parseInteger(text, v);
            if (status == NumberStatus::Bad)
                return fail(node, "malformed integer \"" + text.substr(0, 40) + "\"");
            // Adds 1 when the number was clamped and 0 otherwise; the clamped value is used either
            // way.
            saturated_ += status == NumberStatus::Saturated;
            return PlistValue(v);
        }
        if (name == "real") {
            double v = 0;
            const NumberStatus status = parseReal(text, v);
            if (status == NumberStatus::Bad)
                return fail(node, "malformed real \"" + text.substr(0, 40) + "\"");
            saturated_ += status == NumberStatus::Saturated;
            return PlistValue(v);
        }
        if (name == "date") {
            PlistDate date;
            if (!parseDate(text, date)) return fail(node, "malformed date \"" + text.substr(0, 40) + "\"");
            return PlistValue(date);
        }
        if (name == "data") {
            PlistData data;
            if (!decodeBase64(text, data)) return fail(node, "malformed base64 in <data>");
            return PlistValue(std::move(data));
        }
        if (name == "key") return fail(node, "<key> outside a <dict>");
        return fail(node, "unknown element <" + std::string(name) + ">");
    }

    // Expects keys and values in turn, with haveKey telling which is due. Leniency applies at
    // depth 1 only: an error deeper down travels up and drops the whole top-level entry that
    // contains it.
    PlistValue parseDict(pugi::xml_node node, int depth) {
        PlistDict dict;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (!checkIgnorable(child)) return {};
            if (child.type() != pugi::node_element) continue;
            if (!haveKey) {
                if (std::strcmp(child.name(), "key") != 0) {
                    return fail(child, std::string("expected <key> in <dict>, found <") + child.name() + ">");
                }
                // A key that cannot be read fails the document even in lenient mode, since there
                // is no name under which to note a dropped entry.
                if (!leafText(child, key)) return {};
                haveKey = true;
                continue;
            }
            if (std::strcmp(child.name(), "key") == 0) {
                if (!lenient_ || depth != 1) return fail(child, "<key> \"" + key + "\" has no value");
                dropped_.push_back("\"" + key + "\": no value");
                // The new key takes the place of the one without a value, and haveKey stays true.
                // For keys "a" and "b" followed by <true/>, "a" is dropped and "b" becomes true.
                if (!leafText(child, key)) return {};
                continue;
            }
            PlistValue value = parseValue(child, depth);
            if (!error_.empty()) {
                if (!lenient_ || depth != 1) return {};
                dropped_.push_back("\"" + key + "\": " + error_);
                // Must be cleared, or the next entry would look failed as well and fail() would
                // keep this old message.
                error_.clear();
                haveKey = false;
                continue;
            }
            // Asked before set, which replaces the earlier value and would make each key look like
            // a duplicate.
            duplicateKeys_ += dict.contains(key);
            dict.set(key, std::move(value));
            haveKey = false;
        }
        // The children ran out while a value was still due, so the last key has none.
        if (haveKey) {
            if (!lenient_ || depth != 1) return fail(node, "<key> \"" + key + "\" has no value");
            dropped_.push_back("\"" + key + "\": no value");
        }
        return PlistValue(std::move(dict));
    }

    PlistValue parseArray(pugi::xml_node node, int depth) {
        PlistArray array;
        for (pugi::xml_node child : node.children()) {
            if (!checkIgnorable(child)) return {};
            if (child.type() != pugi::node_element) continue;
            array.push_back(parseValue(child, depth));
            // A failed item comes back as null and is already in the array; returning here
            // discards the array along with it.
            if (!error_.empty()) return {};
        }
        return PlistValue(std::move(array));
    }

    // A view, not a copy: the text must outlive the parser, which goes back to it to work out line
    // numbers for errors.
    std::string_view xml_;
    bool lenient_ = false;
    std::string error_;
    std::vector<std::string> dropped_;
    std::size_t saturated_ = 0;
    std::size_t duplicateKeys_ = 0;
};

// ---- Writer -----------------------------------------------------------------------------------------------

void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\0':
            // Not representable in XML; dropped.
            break;
        default:
            // Control characters (and CR, which XML readers turn into LF) as character references.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            } else {
                // UTF-8 bytes from 0x80 up arrive here unchanged. The unsigned cast above matters:
                // as a signed char they would be negative and pass for control characters.
                out.push_back(c);
            }
        }
    }
}

void appendReal(std::string& out, double v) {
    if (std::isnan(v)) {
        // The words for NaN and the infinities are forms that parseReal accepts, with the plus
        // removed there, so they survive writing and reading.
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "+infinity" : "-infinity";
        return;
    }
    // Shortest text that reads back as the same double.
    char buf[64];
    // The shortest form of a double stays well below 64 characters, so ec needs no check. The
    // result does not depend on the locale, unlike printf, which may write a decimal comma.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// Appends one element on lines of its own, indented by depth tabs, and calls itself for the
// contents of arrays and dicts.
void writeValue(std::string& out, const PlistValue& v, int depth) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    auto leaf = [&](const char* tag, std::string_view content) {
        out += indent;
        out += '<';
        out += tag;
        out += '>';
        appendEscaped(out, content);
        out += "</";
        out += tag;
        out += ">\n";
    };
    switch (v.type()) {
    // Null has no element in the format and writes nothing. A null inside an array therefore
    // disappears, and the items after it move up when read back.
    case PlistValue::Type::Null:
        break;
    case PlistValue::Type::Bool:
        out += indent + (v.asBool() ? "<true/>\n" : "<false/>\n");
        break;
    case PlistValue::Type::Integer:
        leaf("integer", std::to_string(v.asInt64()));
        break;
    case PlistValue::Type::Real: {
        std::string text;
        appendReal(text, v.asReal());
        leaf("real", text);
        break;
    }
    case PlistValue::Type::String:
        leaf("string", v.asString());
        break;
    case PlistValue::Type::Date:
        leaf("date", formatDate(v.asDate()));
        break;
    case PlistValue::Type::Data:
        if (v.asData().empty()) {
            out += indent + "<data></data>\n";
        } else {
            out += indent + "<data>\n";
            // Writes whole indented lines ending in a line break, so the closing tag starts on its
            // own line. The decoder skips the added whitespace.
            encodeBase64(v.asData(), out, indent);
            out += indent + "</data>\n";
        }
        break;
    case PlistValue::Type::Array:
        if (v.asArray().empty()) {
            out += indent + "<array/>\n";
            break;
        }
        out += indent + "<array>\n";
        for (const PlistValue& item : v.asArray())
            writeValue(out, item, depth + 1);
        out += indent + "</array>\n";
        break;
    case PlistValue::Type::Dict:
        if (v.asDict().empty()) {
            out += indent + "<dict/>\n";
            break;
        }
        out += indent + "<dict>\n";
        for (const auto& [key, item] : v.asDict()) {
            // Writing the key alone would give a <key> without a value, which the strict parser
            // refuses.
            if (item.isNull()) continue;
            out += indent + "\t<key>";
            appendEscaped(out, key);
            out += "</key>\n";
            writeValue(out, item, depth + 1);
        }
        out += indent + "</dict>\n";
        break;
    }
}

} // namespace

PlistParseResult parsePlistChecked(std::string_view xml) {
    return Parser(xml).run();
}

PlistDictParse parsePlistDictLeniently(std::string_view xml) {
    // The parser is a named object here because the dropped entries are fetched from it after the
    // run.
    Parser parser(xml, true);
    PlistParseResult result = parser.run();
    PlistDictParse out;
    if (!result.ok()) {
        out.error = std::move(result.error);
    } else if (!result.value.isDict()) {
        out.error = "the top level is not a dict";
    } else {
        out.dict = std::move(*result.value.dict());
        out.dropped = parser.dropped();
    }
    return out;
}

PlistValue parsePlist(std::string_view xml, std::string_view origin) {
    PlistParseResult result = parsePlistChecked(xml);
    // The value is still null after a failure, so callers get null and the log names the origin.
    if (!result.ok()) {
        log::error("%.*s is malformed: %s", static_cast<int>(origin.size()), origin.data(),
                   result.error.c_str());
    }
    // A member of a local is not moved on return by itself; without std::move the whole tree would
    // be copied.
    return std::move(result.value);
}

std::string writePlist(const PlistValue& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    // Depth 0 puts the top value at the same indentation as <plist>; only its contents are
    // indented.
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

// ---- Loading ----------------------------------------------------------------------------------------------

PlistValue loadPlist(std::string_view name) {
    std::optional<std::string> content = readAsset(name);
    // The reason has already been logged by the lookup or the read. A missing file and a malformed
    // one both reach the caller as null.
    if (!content) return {};
    PlistParseResult result = parsePlistChecked(*content);
    if (!result.ok()) {
        // Keyed by name, so a broken list that is loaded again and again is reported once.
        // loadPlistFile goes through parsePlist and reports each time.
        log::errorOnce(std::string("plist-malformed:").append(name),
                       "property list \"%.*s\" is malformed: %s", static_cast<int>(name.size()), name.data(),
                       result.error.c_str());
    }
    return std::move(result.value);
}

PlistValue loadPlistFile(const std::filesystem::path& file) {
    std::optional<std::string> content = readWholeFile(file);
    if (!content) return {};
    // The temporary string lives until the call is over, which is long enough for the view that
    // parsePlist takes.
    return parsePlist(*content, file.string());
}

} // namespace eng
