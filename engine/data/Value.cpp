/*
 * Implements a variant that reads as whatever type the caller asks for. The accessors switch on
 * type(), which is the index of the alternative held in data_, so the order of the Type enum and
 * of the variant must agree. Texts are turned into numbers by leadingInteger() and leadingReal(),
 * with clampToInt64() bringing reals into the integer range. Lookups that find nothing give
 * nullptr or a reference to a shared static null or empty container, so the references stay valid.
 * The ForKey functions add the same conversions to a plain ValueMap.
 */
#include "engine/data/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <limits>

namespace engine {
namespace {

const ValueMap& emptyMap() {
    static const ValueMap map;
    return map;
}

const ValueVector& emptyVector() {
    static const ValueVector vector;
    return vector;
}

// Only `text` is folded, and only for ASCII letters, so `word` must be given in lower case. Both
// lengths must match: "ye" fails inside the loop and "yess" at the final size check.
bool equalsIgnoringCase(const std::string& text, const char* word) {
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return i == text.size();
}

std::string trimmed(const std::string& text) {
    const char* spaces = " \t\r\n\f\v";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// The leading number of a text as strtod reads it; false when the text does not start with one.
// Locale-independent, unlike strtod: a game text "0.5" must not depend on the user's locale.
bool leadingReal(const std::string& text, double& out) {
    // The sign is read by hand because from_chars accepts no leading '+'. Leading spaces are not
    // skipped, so callers pass trimmed text. For "-2.5px" the sign is noted, 2.5 is read up to the
    // "p", and the result is -2.5.
    const char* begin = text.data();
    const char* end = begin + text.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // from_chars would accept a '-' of its own, so without this check "--5" would read as 5.
    if (begin == end || *begin == '+' || *begin == '-') return false;
    double number = 0;
    auto result = std::from_chars(begin, end, number);
    if (result.ec == std::errc::invalid_argument) return false;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the number untouched here; tell overflow from underflow by the exponent.
        std::string_view digits(begin, static_cast<std::size_t>(result.ptr - begin));
        std::size_t e = digits.find_first_of("eE");
        // "1e400" has no '-' after its exponent letter and becomes infinity; "1e-400" has one and
        // becomes 0.
        bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        number = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    out = negative ? -number : number;
    return true;
}

std::int64_t clampToInt64(double number) {
    // The tests come before the cast because converting a NaN or an out-of-range double to an
    // integer is undefined behaviour in C++.
    if (std::isnan(number)) return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double high = 9223372036854775807.0; // rounds to 2^63, one past the range
    if (number <= low) return std::numeric_limits<std::int64_t>::min();
    if (number >= high) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(number);
}

// The leading integer of a text: "12" → 12, " -4x" → -4, "3.7" → 3, "1e3" → 1000.
bool leadingInteger(const std::string& text, std::int64_t& out) {
    // Plain integers are parsed as integers, since a double is exact only up to 2^53 and would
    // turn 9007199254740993 into 9007199254740992. Whatever that parse cannot finish goes through
    // leadingReal() instead.
    std::string t = trimmed(text);
    const char* begin = t.data();
    const char* end = begin + t.size();
    const char* digits = begin != end && *begin == '+' ? begin + 1 : begin;
    std::int64_t number = 0;
    auto result = std::from_chars(digits, end, number);
    // "3.7" stops at the '.' and "1e3" at the 'e'; accepting the integer there would turn 1e3 into
    // 1. Twenty nines overflow 64 bits, so ec is set, the text is read as a real and then clamped
    // to the largest int64.
    bool realFollows = result.ptr != end && (*result.ptr == '.' || *result.ptr == 'e' || *result.ptr == 'E');
    if (result.ec == std::errc{} && !realFollows) {
        out = number;
        return true;
    }
    double real = 0; // "3.7", "1e3", ".5", digits beyond 64 bits
    if (!leadingReal(t, real)) return false;
    out = clampToInt64(real);
    return true;
}

} // namespace

Value::Value(const char* text) : data_(std::string(text ? text : "")) {}
Value::Value(std::string text) : data_(std::move(text)) {}
// A container kind always starts with a non-null pointer, and the accessors dereference it
// unchecked. Moving from the value empties the pointer but keeps the kind, so assign a moved-from
// container before reading it again.
Value::Value(ValueMap map) : data_(std::make_unique<ValueMap>(std::move(map))) {}
Value::Value(ValueVector vector) : data_(std::make_unique<ValueVector>(std::move(vector))) {}

Value::Value(const Value& other) {
    *this = other;
}

// Copies deeply: a unique_ptr cannot be copied, so a new container is made, and its elements come
// back through the copy constructor to this operator. Two values therefore never share a
// container. A new Type needs a case here, or assigning it would leave the old content in place.
Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    switch (other.type()) {
    case Type::Map: data_ = std::make_unique<ValueMap>(*std::get<std::unique_ptr<ValueMap>>(other.data_)); break;
    case Type::Vector: data_ = std::make_unique<ValueVector>(*std::get<std::unique_ptr<ValueVector>>(other.data_)); break;
    case Type::Null: data_ = std::monostate{}; break;
    case Type::String: data_ = std::get<std::string>(other.data_); break;
    case Type::Integer: data_ = std::get<std::int64_t>(other.data_); break;
    case Type::Real: data_ = std::get<double>(other.data_); break;
    case Type::Bool: data_ = std::get<bool>(other.data_); break;
    }
    return *this;
}

std::string Value::asString(const std::string& fallback) const {
    switch (type()) {
    case Type::String: return std::get<std::string>(data_);
    case Type::Integer: return std::to_string(std::get<std::int64_t>(data_));
    case Type::Real: {
        double number = std::get<double>(data_);
        if (std::isnan(number)) return "nan";
        if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
        // The shortest form of a double takes at most 24 characters, so the buffer always suffices
        // and the result's error code needs no check. 0.1 gives "0.1" and 3.0 gives "3".
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        return std::string(buffer, result.ptr);
    }
    case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
    default: return fallback;
    }
}

std::int64_t Value::asInt64(std::int64_t fallback) const {
    switch (type()) {
    case Type::Integer: return std::get<std::int64_t>(data_);
    case Type::Real: return clampToInt64(std::get<double>(data_));
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::String: {
        std::int64_t number = 0;
        return leadingInteger(std::get<std::string>(data_), number) ? number : fallback;
    }
    default: return fallback;
    }
}

int Value::asInt(int fallback) const {
    if (!isNumber() && !isBool() && !isString()) return fallback;
    // The fallback is an int, so it passes through the clamping below unchanged, while a stored
    // 3000000000 comes back as 2147483647.
    std::int64_t number = asInt64(fallback);
    if (number < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (number > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

double Value::asDouble(double fallback) const {
    switch (type()) {
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Real: return std::get<double>(data_);
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::String: {
        double number = 0;
        return leadingReal(trimmed(std::get<std::string>(data_)), number) ? number : fallback;
    }
    default: return fallback;
    }
}

float Value::asFloat(float fallback) const {
    return static_cast<float>(asDouble(fallback));
}

bool Value::asBool(bool fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Integer: return std::get<std::int64_t>(data_) != 0;
    case Type::Real: return std::get<double>(data_) != 0.0;
    case Type::String: {
        std::string text = trimmed(std::get<std::string>(data_));
        // The words are tried before the number; " YES " is trimmed and matches here, "2" goes on
        // to leadingReal() and is true, and "maybe" or an empty text ends at the fallback.
        if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return true;
        if (equalsIgnoringCase(text, "false") || equalsIgnoringCase(text, "no")) return false;
        double number = 0;
        return leadingReal(text, number) ? number != 0.0 : fallback;
    }
    default: return fallback;
    }
}

const ValueMap& Value::asValueMap() const {
    return isMap() ? *std::get<std::unique_ptr<ValueMap>>(data_) : emptyMap();
}

const ValueVector& Value::asValueVector() const {
    return isVector() ? *std::get<std::unique_ptr<ValueVector>>(data_) : emptyVector();
}

ValueMap& Value::asValueMap() {
    // This is the writing accessor: on a non-const value, calling it destroys content of any other
    // kind.
    if (!isMap()) data_ = std::make_unique<ValueMap>();
    return *std::get<std::unique_ptr<ValueMap>>(data_);
}

ValueVector& Value::asValueVector() {
    if (!isVector()) data_ = std::make_unique<ValueVector>();
    return *std::get<std::unique_ptr<ValueVector>>(data_);
}

const Value* Value::find(const std::string& key) const {
    return isMap() ? findValue(asValueMap(), key) : nullptr;
}

Value* Value::find(const std::string& key) {
    // Checked first because the non-const asValueMap() would replace a value of another kind, and
    // a lookup must not change anything.
    if (!isMap()) return nullptr;
    ValueMap& map = asValueMap();
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Since a miss gives a null value, calls can be chained: get("a").get("b").asInt(7) yields 7 when
// either key is absent.
const Value& Value::get(const std::string& key) const {
    const Value* value = find(key);
    return value ? *value : null();
}

const Value& Value::at(std::size_t index) const {
    const ValueVector& vector = asValueVector();
    return index < vector.size() ? vector[index] : null();
}

// Containers are compared by content, because comparing data_ would compare the pointers. Kinds
// must match first, so the integer 1 and the real 1.0 are unequal.
bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Value::Type::Map: return a.asValueMap() == b.asValueMap();
    case Value::Type::Vector: return a.asValueVector() == b.asValueVector();
    default: return a.data_ == b.data_;
    }
}

const Value& Value::null() {
    static const Value value;
    return value;
}

const Value* findValue(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The fallback serves two cases here: the key is absent, or its value is of a kind with no text
// form, such as an array.
std::string stringForKey(const ValueMap& map, const std::string& key, const std::string& fallback) {
    const Value* value = findValue(map, key);
    return value ? value->asString(fallback) : fallback;
}

int intForKey(const ValueMap& map, const std::string& key, int fallback) {
    const Value* value = findValue(map, key);
    return value ? value->asInt(fallback) : fallback;
}

double doubleForKey(const ValueMap& map, const std::string& key, double fallback) {
    const Value* value = findValue(map, key);
    return value ? value->asDouble(fallback) : fallback;
}

bool boolForKey(const ValueMap& map, const std::string& key, bool fallback) {
    const Value* value = findValue(map, key);
    return value ? value->asBool(fallback) : fallback;
}

} // namespace engine
