/*
 * Tests the property-list reader, the value type it fills and the writer, mostly from tables of
 * cases. Valid text must give an equal value, malformed text a reason and a null value, oversized
 * numbers the nearest limit, and written values must read back equal. The checked parse returns
 * its error in the result, while the plain one logs it and returns null, so tests look at the
 * result or the log accordingly. The last tests load files from a temporary asset root that stands
 * in for the process-wide search path.
 */
#include "engine/files.h"
#include "engine/plist.h"
#include "support/log_capture.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using eng::PlistArray;
using eng::PlistData;
using eng::PlistDate;
using eng::PlistDict;
using eng::PlistValue;

// Calls set in the order of the list. The dictionary keeps that order, and the writer follows it,
// so the order of entries matters where written text is compared.
PlistValue dict(std::initializer_list<std::pair<std::string, PlistValue>> entries) {
    PlistDict d;
    for (const auto& [k, v] : entries)
        d.set(k, v);
    return PlistValue(std::move(d));
}

// Each item converts to a value on its own, which lets one list mix types, as in array({1,
// "two"}).
PlistValue array(std::initializer_list<PlistValue> items) {
    return PlistValue(PlistArray(items));
}

// Takes the characters as raw bytes without the closing zero; an empty string gives empty data,
// not null.
PlistValue bytes(std::string_view s) {
    return PlistValue(PlistData(s.begin(), s.end()));
}

// Puts three lines before the body. The test that checks a line number writes its own text
// instead, so that its count does not depend on this header.
std::string document(std::string_view body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n") +
           std::string(body) + "\n</plist>\n";
}

// The innermost array is empty, so a depth of 2 gives two arrays, one in the other. There is no
// plist element around them: the depth is exactly the number of arrays.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<array>";
    for (int i = 0; i < depth; ++i)
        s += "</array>";
    return s;
}

// ---- Valid input ------------------------------------------------------------------------------------------

struct ValidCase {
    // Goes unchanged into the gtest name, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    const char* name;
    std::string xml;
    PlistValue expected;
};

class PlistValid : public testing::TestWithParam<ValidCase> {};

TEST_P(PlistValid, ParsesToTheExpectedValue) {
    const ValidCase& c = GetParam();
    const eng::PlistParseResult r = eng::parsePlistChecked(c.xml);
    // Stops on an error, so that the reason is printed and not a comparison with the null value.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, c.expected);
}

// Dates are seconds since 1970 in UTC, negative before it: 1969-12-31T23:59:59Z is -1. Character
// references become UTF-8, so &#233; gives the bytes C3 A9. Base64 may contain white space and may
// lack its padding. Numbers may have spaces around them, while strings keep theirs. An empty plist
// element is a success with a null value, so a null alone does not mean that parsing failed; ask
// ok() for that.
INSTANTIATE_TEST_SUITE_P(
    Table, PlistValid,
    testing::Values(
        ValidCase{"every_type",
                  document("<dict>\n"
                           "  <key>yes</key><true/>\n"
                           "  <key>no</key><false/>\n"
                           "  <key>count</key><integer>42</integer>\n"
                           "  <key>ratio</key><real>0.5</real>\n"
                           "  <key>name</key><string>Brimlab</string>\n"
                           "  <key>when</key><date>2024-02-29T12:34:56Z</date>\n"
                           "  <key>blob</key><data>SGVsbG8=</data>\n"
                           "  <key>list</key><array><integer>1</integer><string>two</string></array>\n"
                           "  <key>inner</key><dict><key>x</key><real>-1.25</real></dict>\n"
                           "</dict>"),
                  dict({{"yes", true},
                        {"no", false},
                        {"count", 42},
                        {"ratio", 0.5},
                        {"name", "Brimlab"},
                        {"when", PlistDate{1709210096}},
                        {"blob", bytes("Hello")},
                        {"list", array({1, "two"})},
                        {"inner", dict({{"x", -1.25}})}})},
        ValidCase{"bare_root_value", "<dict><key>a</key><integer>1</integer></dict>", dict({{"a", 1}})},
        ValidCase{"empty_plist_is_null", "<plist version=\"1.0\"/>", PlistValue()},
        ValidCase{"empty_containers", document("<array><array/><dict/><dict></dict></array>"),
                  array({PlistArray{}, PlistDict{}, PlistDict{}})},
        ValidCase{"string_whitespace_kept",
                  document("<array><string>  a  b </string><string> </string>"
                           "<string/><string></string></array>"),
                  array({"  a  b ", " ", "", ""})},
        ValidCase{"string_escapes_and_cdata",
                  document("<array><string>&lt;&amp;&gt;&#233;&#x263A;&quot;</string>"
                           "<string><![CDATA[<raw & text>]]></string></array>"),
                  array({"<&>\xC3\xA9\xE2\x98\xBA\"", "<raw & text>"})},
        ValidCase{"integer_forms",
                  document("<array><integer> 42 </integer><integer>-7</integer><integer>+5</integer>"
                           "<integer>0x1F</integer><integer>9223372036854775807</integer>"
                           "<integer>-9223372036854775808</integer></array>"),
                  array({42, -7, 5, 31, INT64_MAX, INT64_MIN})},
        ValidCase{"real_forms",
                  document("<array><real>1.5</real><real>-0.25</real><real>1e3</real><real>3</real>"
                           "<real>+2.5E-1</real><real> 7 </real></array>"),
                  array({1.5, -0.25, 1000.0, 3.0, 0.25, 7.0})},
        ValidCase{"dates",
                  document("<array><date>1969-12-31T23:59:59Z</date><date>0001-01-01T00:00:00Z</date>"
                           "<date>9999-12-31T23:59:59Z</date></array>"),
                  array({PlistDate{-1}, PlistDate{-62135596800}, PlistDate{253402300799}})},
        ValidCase{"data_forms",
                  document("<array><data>\n\tSGVs\n\tbG8=\n</data><data>SGVsbG8</data><data></data>"
                           "<data>QQ==</data><data>QUI=</data></array>"),
                  array({bytes("Hello"), bytes("Hello"), bytes(""), bytes("A"), bytes("AB")})},
        ValidCase{"comments_between_values",
                  document("<!-- head --><dict><!-- c --><key>a</key><!-- c --><true/><?pi x?></dict>"),
                  dict({{"a", true}})},
        ValidCase{"duplicate_key_keeps_first_place_last_value",
                  document("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                           "<key>a</key><integer>3</integer></dict>"),
                  dict({{"a", 3}, {"b", 2}})},
        ValidCase{"deepest_allowed_nesting", nested(eng::kPlistMaxDepth),
                  [] {
                      // Starts as one empty array and is wrapped kPlistMaxDepth - 1 times, hence
                      // the loop from 1. Starting from 0 would build one level more than the text
                      // has.
                      PlistValue v = PlistArray{};
                      for (int i = 1; i < eng::kPlistMaxDepth; ++i)
                          v = PlistArray{v};
                      return v;
                  }()}),
    [](const testing::TestParamInfo<ValidCase>& info) { return std::string(info.param.name); });

TEST(Plist, DictKeepsInsertionOrder) {
    const PlistValue v = eng::parsePlist(document(
        "<dict><key>z</key><true/><key>a</key><true/><key>m</key><true/><key>b</key><true/></dict>"));
    std::vector<std::string> keys;
    for (const auto& [k, value] : v.asDict())
        keys.push_back(k);
    // Sorted keys would come out as a, b, m, z, so a container that orders by key fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "b"}));
}

// ---- Malformed input --------------------------------------------------------------------------------------

struct BadCase {
    const char* name;
    std::string xml;
    std::string reason; // a part of the error message
};

class PlistMalformed : public testing::TestWithParam<BadCase> {};

TEST_P(PlistMalformed, GivesAReasonAndANullValue) {
    const BadCase& c = GetParam();
    const eng::PlistParseResult r = eng::parsePlistChecked(c.xml);
    EXPECT_FALSE(r.ok());
    // There is no partial result: entries read before the fault are dropped as well.
    EXPECT_TRUE(r.value.isNull());
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << "error was: " << r.error;

    // Created after the checked parse, so the single line counted below belongs to the plain parse
    // alone.
    test::LogCapture log;
    EXPECT_TRUE(eng::parsePlist(c.xml, "test input").isNull());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, eng::log::Level::Error);
    // The caller's name for the input has to be in the message, since the reason alone does not
    // tell which document was at fault.
    EXPECT_NE(log.lines()[0].text.find("test input"), std::string::npos);
}

// Rows with "XML error" fail before any property-list rule applies; the rest are well-formed XML.
// Several reals here would get past a bare strtod, which reads 0x1p3 as 8 and stops after the 1 in
// "1e", so the form of the text has to be checked too. 2023 has no 29 February, while the same day
// of 2024 is in the valid table. A single base64 character carries 6 bits, less than a byte. The
// last row spells out the limit of 256, so it must change together with kPlistMaxDepth.
INSTANTIATE_TEST_SUITE_P(
    Table, PlistMalformed,
    testing::Values(
        BadCase{"empty", "", "XML error"}, BadCase{"not_xml", "just some text", "XML error"},
        BadCase{"unclosed", "<plist><dict><key>a</key>", "XML error"},
        BadCase{"mismatched_tags", "<plist><dict></array></plist>", "XML error"},
        BadCase{"key_without_value", document("<dict><key>a</key></dict>"), "\"a\" has no value"},
        BadCase{"two_keys", document("<dict><key>a</key><key>b</key><true/></dict>"), "\"a\" has no value"},
        BadCase{"value_without_key", document("<dict><string>x</string></dict>"), "expected <key>"},
        BadCase{"key_at_root", document("<key>a</key>"), "outside a <dict>"},
        BadCase{"two_root_values", document("<string>a</string><string>b</string>"), "more than one value"},
        BadCase{"text_in_array", document("<array>loose</array>"), "unexpected text"},
        BadCase{"element_in_string", document("<string>a<b/>c</string>"), "unexpected <b>"},
        BadCase{"unknown_element", document("<float>1</float>"), "unknown element <float>"},
        BadCase{"integer_letters", document("<integer>abc</integer>"), "malformed integer"},
        BadCase{"integer_empty", document("<integer></integer>"), "malformed integer"},
        BadCase{"integer_fraction", document("<integer>1.5</integer>"), "malformed integer"},
        BadCase{"integer_two_signs", document("<integer>--1</integer>"), "malformed integer"},
        BadCase{"real_letters", document("<real>abc</real>"), "malformed real"},
        BadCase{"real_dangling_exponent", document("<real>1e</real>"), "malformed real"},
        BadCase{"real_hex_float", document("<real>0x1p3</real>"), "malformed real"},
        BadCase{"real_two_signs", document("<real>+-1</real>"), "malformed real"},
        BadCase{"date_month_13", document("<date>2024-13-01T00:00:00Z</date>"), "malformed date"},
        BadCase{"date_not_leap", document("<date>2023-02-29T00:00:00Z</date>"), "malformed date"},
        BadCase{"date_no_zone", document("<date>2024-01-01T00:00:00</date>"), "malformed date"},
        BadCase{"date_words", document("<date>yesterday</date>"), "malformed date"},
        BadCase{"data_bad_chars", document("<data>@@@@</data>"), "malformed base64"},
        BadCase{"data_after_padding", document("<data>QQ==QQ==</data>"), "malformed base64"},
        BadCase{"data_single_char", document("<data>Q</data>"), "malformed base64"},
        BadCase{"too_deep", nested(eng::kPlistMaxDepth + 1), "nesting deeper than 256"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(Plist, ErrorNamesTheLine) {
    const eng::PlistParseResult r =
        eng::parsePlistChecked("<plist>\n<dict>\n<key>a</key>\n<integer>x</integer>\n</dict>\n</plist>");
    EXPECT_NE(r.error.find("line 4"), std::string::npos) << r.error;
}

// ---- Hostile input ----------------------------------------------------------------------------------------

TEST(PlistHostile, VeryDeepNestingIsRefusedWithoutExhaustingTheStack) {
    // A reader that recursed into every level before checking would need 200000 nested calls, so
    // the limit has to act on the way down.
    const eng::PlistParseResult r = eng::parsePlistChecked(nested(200000));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.value.isNull());
}

// Has no name of its own: the test name is made from the index and the XML.
struct NumberCase {
    std::string xml;
    PlistValue expected;
};

class PlistHugeNumbers : public testing::TestWithParam<NumberCase> {};

// A number out of range is not an error: the parse succeeds with the nearest limit. The expected
// value also tells whether a warning is due, since the only rows without one expect 0.0.
TEST_P(PlistHugeNumbers, SaturateWithAWarning) {
    test::LogCapture log;
    const eng::PlistParseResult r = eng::parsePlistChecked(GetParam().xml);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, GetParam().expected);
    // Underflow to zero is ordinary rounding, not worth a warning.
    EXPECT_EQ(log.contains("saturated"), GetParam().expected.asReal() != 0.0);
}

// 9223372036854775808 and -9223372036854775809 are the first integers past either end; the ends
// themselves are in the valid table. The hexadecimal row would read as -1 if its upper digits were
// simply cut off. Reals stop at DBL_MAX and do not become infinite. They can leave the range by
// their exponent or by sheer length, as with 400 nines, and the exponent in the last row is itself
// too large for a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(Table, PlistHugeNumbers,
                         testing::Values(NumberCase{"<integer>99999999999999999999999</integer>", INT64_MAX},
                                         NumberCase{"<integer>-99999999999999999999999</integer>", INT64_MIN},
                                         NumberCase{"<integer>9223372036854775808</integer>", INT64_MAX},
                                         NumberCase{"<integer>-9223372036854775809</integer>", INT64_MIN},
                                         NumberCase{"<integer>0xFFFFFFFFFFFFFFFFFF</integer>", INT64_MAX},
                                         NumberCase{"<real>1e999</real>", DBL_MAX},
                                         NumberCase{"<real>-1e999</real>", -DBL_MAX},
                                         NumberCase{"<real>" + std::string(400, '9') + "</real>", DBL_MAX},
                                         NumberCase{"<real>1e-999</real>", 0.0},
                                         NumberCase{"<real>0." + std::string(400, '0') + "1</real>", 0.0},
                                         NumberCase{"<real>1e99999999999999999999</real>", DBL_MAX}),
                         [](const testing::TestParamInfo<NumberCase>& info) {
                             // The XML holds characters that gtest does not allow in a test name,
                             // so it cannot be used as it is.
                             return test::paramName(info.index, info.param.xml);
                         });

TEST(PlistHostile, EntityExpansionIsNotPerformed) {
    // A "billion laughs" document: pugixml does not expand declared entities, so nothing grows.
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    // Each entity refers ten times to the one before. The first stands for 10 characters, b for
    // 100, and so on up to j, which would stand for 10^10 if it were expanded.
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string tenOfPrevious;
        for (int i = 0; i < 10; ++i)
            tenOfPrevious += std::string("&") + static_cast<char>(c - 1) + ";";
        xml += std::string("<!ENTITY ") + c + " \"" + tenOfPrevious + "\">\n";
    }
    xml += "]>\n<plist><string>&j;</string></plist>";
    const eng::PlistParseResult r = eng::parsePlistChecked(xml);
    // Only the size matters here: the unexpanded reference and an empty string both pass, and a
    // null value would read as an empty string too.
    EXPECT_LT(r.value.asString().size(), 100u);
}

// ---- Accessors and wrong types ----------------------------------------------------------------------------

struct AccessCase {
    const char* name;
    PlistValue value;
    // The four members from here on are the results expected when the test passes 7, 7.5, true and
    // "fallback" as defaults. A row showing 7, 7.5 or "fallback" thus means that the value was not
    // converted. For asBool a true says less, since numbers other than zero give it as well.
    int asInt;
    double asReal;
    bool asBool;
    std::string asString;
};

class PlistAccessors : public testing::TestWithParam<AccessCase> {};

TEST_P(PlistAccessors, ConvertNumbersAndFallBackOnOtherTypes) {
    const AccessCase& c = GetParam();
    EXPECT_EQ(c.value.asInt(7), c.asInt);
    // NaN is unequal to itself, so the plain comparison would fail even for the right result.
    if (std::isnan(c.asReal)) {
        EXPECT_TRUE(std::isnan(c.value.asReal(7.5)));
    } else {
        EXPECT_EQ(c.value.asReal(7.5), c.asReal);
    }
    EXPECT_EQ(c.value.asBool(true), c.asBool);
    EXPECT_EQ(c.value.asString("fallback"), c.asString);
}

// Reals are cut towards zero, so -3.9 gives -3 and not -4. Numbers beyond int stop at its limits:
// 2^40 fits the stored 64-bit integer but reads as INT_MAX. NaN has no nearest integer and gives
// the default 7, while asReal passes it through. Types are otherwise kept apart: false is not the
// number 0, and the string "12" is not parsed as a number.
INSTANTIATE_TEST_SUITE_P(
    Table, PlistAccessors,
    testing::Values(AccessCase{"integer", 5, 5, 5.0, true, "fallback"},
                    AccessCase{"zero", 0, 0, 0.0, false, "fallback"},
                    AccessCase{"real_truncates", 3.9, 3, 3.9, true, "fallback"},
                    AccessCase{"negative_real_truncates", -3.9, -3, -3.9, true, "fallback"},
                    AccessCase{"real_beyond_int", 1e300, INT_MAX, 1e300, true, "fallback"},
                    AccessCase{"real_below_int", -1e300, INT_MIN, -1e300, true, "fallback"},
                    AccessCase{"integer_beyond_int", std::int64_t{1} << 40, INT_MAX,
                               static_cast<double>(std::int64_t{1} << 40), true, "fallback"},
                    AccessCase{"nan", std::nan(""), 7, std::nan(""), true, "fallback"},
                    AccessCase{"bool", false, 7, 7.5, false, "fallback"},
                    AccessCase{"numeric_string", "12", 7, 7.5, true, "12"},
                    AccessCase{"dict", dict({{"a", 1}}), 7, 7.5, true, "fallback"},
                    AccessCase{"null", PlistValue(), 7, 7.5, true, "fallback"}),
    [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

TEST(Plist, FloatsSaturateAtTheFloatRange) {
    // 1e300 is a finite double far above the float range, about 3.4e38, where a plain conversion
    // is not defined by the language.
    EXPECT_EQ(PlistValue(1e300).asFloat(), FLT_MAX);
    EXPECT_EQ(PlistValue(-1e300).asFloat(), -FLT_MAX);
    EXPECT_EQ(PlistValue(0.1).asFloat(), 0.1f);
    // An infinity stays infinite; the clamp is for finite values only.
    EXPECT_TRUE(std::isinf(PlistValue(HUGE_VAL).asFloat()));
    EXPECT_EQ(PlistValue("x").asFloat(2.5f), 2.5f);
}

TEST(Plist, ChainedLookupsNeverFail) {
    const PlistValue v = dict({{"a", dict({{"b", array({10, 20})}})}});
    // The index is spelled as std::size_t so that the overload for array positions is chosen, not
    // the one for keys.
    EXPECT_EQ(v["a"]["b"][std::size_t{1}].asInt(), 20);
    EXPECT_EQ(v["a"]["b"][std::size_t{5}].asInt(9), 9);
    // A failed lookup yields a null value, and a lookup on null yields null again. A chain
    // therefore needs no check at each level, and the default given at its end is returned.
    EXPECT_EQ(v["a"]["missing"]["deeper"].asInt(9), 9);
    EXPECT_EQ(v["a"]["b"]["not a dict"].asInt(9), 9);
    EXPECT_TRUE(v["a"]["b"].asDict().empty());
    // find reports a missing key as a null pointer, for callers that must tell it from an entry
    // that is there.
    EXPECT_EQ(v.find("zzz"), nullptr);
    // The value is a dictionary, so the default is returned: the one given, or 0 if there is none.
    EXPECT_EQ(v.asInt64(-1), -1);
    EXPECT_EQ(v.asInt64(), 0);
}

TEST(Plist, DictEraseKeepsOrderAndLookupWorking) {
    PlistDict d;
    // Each value equals its key, so a lookup that lands on the wrong entry shows up in the value.
    for (const char* k : {"a", "b", "c", "d"})
        d.set(k, k);
    EXPECT_TRUE(d.erase("b"));
    EXPECT_FALSE(d.erase("b"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : d)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "c", "d"}));
    // "d" stood behind the erased entry and has moved up by one. A lookup that still used its old
    // position would miss it.
    ASSERT_NE(d.find("d"), nullptr);
    EXPECT_EQ(d.find("d")->asString(), "d");
}

// ---- Writing ----------------------------------------------------------------------------------------------

TEST(PlistWrite, WritesTheUsualFormat) {
    // The whole text is compared, so a change of header, indentation or number form fails here
    // even if it would read back equal. 0.1 is written in its short form, without the digits of
    // the nearest double.
    const std::string text =
        eng::writePlist(dict({{"on", true}, {"phase", 3}, {"ratio", 0.1}, {"name", "a<b"}}));
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n"
                    "<dict>\n"
                    "\t<key>on</key>\n"
                    "\t<true/>\n"
                    "\t<key>phase</key>\n"
                    "\t<integer>3</integer>\n"
                    "\t<key>ratio</key>\n"
                    "\t<real>0.1</real>\n"
                    "\t<key>name</key>\n"
                    "\t<string>a&lt;b</string>\n"
                    "</dict>\n"
                    "</plist>\n");
}

class PlistRoundTrip : public testing::TestWithParam<PlistValue> {};

TEST_P(PlistRoundTrip, ReadsBackEqual) {
    const std::string text = eng::writePlist(GetParam());
    const eng::PlistParseResult r = eng::parsePlistChecked(text);
    // The text goes into the message because it shows whether the writer or the reader is at
    // fault.
    ASSERT_TRUE(r.ok()) << r.error << "\n" << text;
    EXPECT_EQ(r.value, GetParam()) << text;
}

// Indexed by the numeric value of type() when the tests are named, so the order must be that of
// the type enumeration. A new type needs its name here, at its own position.
const char* const kKinds[] = {"null", "bool", "integer", "real", "string", "date", "data", "array", "dict"};

// A raw carriage return would be read as a line feed, and a raw bell is not allowed in XML, so
// both need special treatment in writing. "]]>" would end a CDATA section early. Data of one, two
// and three bytes covers base64 with two, one and no padding signs. 5e-324 and DBL_MAX are the
// smallest and largest positive doubles and come back equal only if enough digits are written.
// Null and NaN are left to tests of their own: the first is not written, the second equals
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PlistRoundTrip,
    testing::Values(PlistValue(true), PlistValue(INT64_MAX), PlistValue(INT64_MIN), PlistValue(0.1),
                    PlistValue(-0.0), PlistValue(1e300), PlistValue(5e-324), PlistValue(DBL_MAX),
                    PlistValue(HUGE_VAL), PlistValue(-HUGE_VAL), PlistValue(""), PlistValue("  spaced  "),
                    PlistValue("<&>\"' \xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD"),
                    PlistValue("tab\tnewline\ncarriage\rbell\x07"), PlistValue("]]> and <![CDATA["),
                    PlistValue(PlistDate{-1}), PlistValue(PlistDate{1709210096}), bytes(""), bytes("A"),
                    bytes("AB"), bytes("ABC"), PlistValue(PlistData(300, 0xA5)),
                    dict({{"z", 1}, {"a", dict({})}, {"<key & odd>", array({})}, {"", "empty key"}}),
                    array({array({array({1, 2.5, "x"})}), dict({{"deep", dict({{"deeper", false}})}})})),
    [](const testing::TestParamInfo<PlistValue>& info) {
        // Several values share a type, so the index is needed to keep the names apart.
        return test::paramName(info.index, kKinds[static_cast<int>(info.param.type())]);
    });

TEST(PlistWrite, NanReadsBackAsNan) {
    const eng::PlistParseResult r = eng::parsePlistChecked(eng::writePlist(PlistValue(std::nan(""))));
    ASSERT_TRUE(r.ok()) << r.error;
    // The type is checked as well, so that NaN is known to come back as a real.
    EXPECT_TRUE(r.value.isReal());
    EXPECT_TRUE(std::isnan(r.value.asReal()));
}

TEST(PlistWrite, NullEntriesAreSkipped) {
    const eng::PlistParseResult r = eng::parsePlistChecked(
        eng::writePlist(dict({{"a", PlistValue()}, {"b", 1}, {"c", array({PlistValue(), 2})}})));
    ASSERT_TRUE(r.ok()) << r.error;
    // A null entry disappears together with its key. In an array the later items move up, so 2
    // changes from position 1 to position 0; code that relies on positions must not store nulls.
    EXPECT_EQ(r.value, dict({{"b", 1}, {"c", array({2})}}));
}

// ---- Loading from the asset path --------------------------------------------------------------------------

class PlistAssets : public testing::Test {
  protected:
    void SetUp() override {
        // The search path belongs to the whole process, so it is saved here and put back even when
        // a test fails.
        saved_ = eng::assetSearchPath();
        eng::setAssetSearchPath({root.path()});
    }
    void TearDown() override { eng::setAssetSearchPath(saved_); }
    test::TempDir root;

  private:
    std::vector<std::filesystem::path> saved_;
};

TEST_F(PlistAssets, LoadsByName) {
    root.write("particles/burst.plist",
               document("<dict><key>maxParticles</key><integer>40</integer></dict>"));
    // The first load goes by name through the search path, the second straight to the file by its
    // path; both must give the same content.
    EXPECT_EQ(eng::loadPlist("particles/burst.plist")["maxParticles"].asInt(), 40);
    EXPECT_EQ(eng::loadPlistFile(root / "particles/burst.plist")["maxParticles"].asInt(), 40);
}

TEST_F(PlistAssets, MissingAndMalformedFilesGiveNullLoggedOnce) {
    // This name and the absent one occur in no other test here, so no earlier report can have used
    // up their one line.
    root.write("broken-once.plist", "<plist><dict><key>a</key></dict></plist>");
    // Has to exist before the first round of the loop, the only one that logs.
    test::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        // The file is found but breaks a rule, as its key has no value. The caller gets null just
        // as for the absent file, and only the log tells the two apart.
        EXPECT_TRUE(eng::loadPlist("broken-once.plist").isNull());
        EXPECT_TRUE(eng::loadPlist("absent-once.plist").isNull());
    }
    EXPECT_EQ(log.count("broken-once.plist"), 1u);
    EXPECT_EQ(log.count("absent-once.plist"), 1u);
    // A refused name gives null as well, so callers need no separate case for it.
    EXPECT_TRUE(eng::loadPlist("../escape.plist").isNull());
}

} // namespace
