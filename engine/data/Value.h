#pragma once
// A small variant for property-list data: null, text, integer, real, flag, dictionary, array.
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;

/// A dictionary of values, ordered by key.
using ValueMap = std::map<std::string, Value>;
/// An array of values.
using ValueVector = std::vector<Value>;

/// One property-list value. The typed accessors never fail: they convert the way a game expects
/// ("12" reads as the integer 12, the integer 3 as the text "3") and give the default otherwise.
class Value {
public:
    /// The kind of data a value holds.
    enum class Type { Null, String, Integer, Real, Bool, Map, Vector };

    /// A null value.
    Value() = default;
    /// A text value.
    Value(const char* text);
    /// A text value.
    Value(std::string text);
    /// A flag.
    Value(bool flag) : data_(flag) {}
    /// An integer value (any integer type).
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T number) : data_(static_cast<std::int64_t>(number)) {}
    /// A real value (any floating-point type).
    template <std::floating_point T>
    Value(T number) : data_(static_cast<double>(number)) {}
    /// A dictionary.
    Value(ValueMap map);
    /// An array.
    Value(ValueVector vector);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value() = default;

    /// The kind of data held.
    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    /// True for integers and reals.
    bool isNumber() const { return isInteger() || isReal(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isMap() const { return type() == Type::Map; }
    bool isVector() const { return type() == Type::Vector; }

    /// Text as is; numbers in decimal (reals in their shortest exact form); flags as "true" or
    /// "false"; `fallback` for null, dictionaries and arrays.
    std::string asString(const std::string& fallback = "") const;
    /// Integer; a real truncated toward zero (clamped to the int range); a flag as 1 or 0; a text
    /// by its leading decimal number ("12" → 12, "3.7" → 3); `fallback` when there is none.
    int asInt(int fallback = 0) const;
    /// The same as asInt with 64 bits.
    std::int64_t asInt64(std::int64_t fallback = 0) const;
    /// Real; an integer converted; a flag as 1 or 0; a text by its leading number.
    double asDouble(double fallback = 0.0) const;
    /// asDouble narrowed to float.
    float asFloat(float fallback = 0.0f) const;
    /// Flag; numbers are true when not zero; texts "true" and "yes" (any case) are true, "false"
    /// and "no" false, other texts by their number ("1" true, "0" false); `fallback` otherwise.
    bool asBool(bool fallback = false) const;

    /// The dictionary held, or an empty one when this is not a dictionary.
    const ValueMap& asValueMap() const;
    /// The array held, or an empty one when this is not an array.
    const ValueVector& asValueVector() const;
    /// The dictionary held; a value of any other kind is first replaced by an empty dictionary.
    ValueMap& asValueMap();
    /// The array held; a value of any other kind is first replaced by an empty array.
    ValueVector& asValueVector();

    /// The entry under `key` when this is a dictionary holding it, else nullptr.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    /// The entry under `key`, or a null value when there is none.
    const Value& get(const std::string& key) const;
    /// The element at `index`, or a null value when out of range or not an array.
    const Value& at(std::size_t index) const;

    /// Exact comparison of kind and content; reals compare as doubles (so nan equals nothing).
    friend bool operator==(const Value& a, const Value& b);

    /// A shared null value, for returning by reference.
    static const Value& null();

private:
    // The containers sit behind pointers so that Value is complete before they are instantiated.
    using Data = std::variant<std::monostate, std::string, std::int64_t, double, bool,
                              std::unique_ptr<ValueMap>, std::unique_ptr<ValueVector>>;
    Data data_;
};

/// The entry of `map` under `key`, or nullptr.
const Value* findValue(const ValueMap& map, const std::string& key);
/// Typed reads of a dictionary entry, with the same conversions as Value; `fallback` when absent.
std::string stringForKey(const ValueMap& map, const std::string& key, const std::string& fallback = "");
int intForKey(const ValueMap& map, const std::string& key, int fallback = 0);
double doubleForKey(const ValueMap& map, const std::string& key, double fallback = 0.0);
bool boolForKey(const ValueMap& map, const std::string& key, bool fallback = false);

} // namespace engine
