#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One value of a property list: nothing, a string, an integer, a real, a boolean, an array or a
// dictionary. Dictionaries keep their entries in document order; their keys are unique (the reader
// refuses a repeated key). Accessors of the wrong kind give null or the neutral value, never a guess.
class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Boolean, Array, Dictionary };
    using Array = std::vector<PlistValue>;
    using Entry = std::pair<std::string, PlistValue>;
    using Dictionary = std::vector<Entry>;

    PlistValue() = default;
    static PlistValue makeString(std::string text);
    static PlistValue makeInteger(std::int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBoolean(bool value);
    static PlistValue makeArray(Array items = {});
    static PlistValue makeDictionary(Dictionary entries = {});

    Type getType() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isString() const { return type_ == Type::String; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isReal() const { return type_ == Type::Real; }
    // An integer or a real.
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDictionary() const { return type_ == Type::Dictionary; }

    // "" unless a string.
    const std::string& asString() const;
    // 0 unless an integer.
    std::int64_t asInteger() const { return type_ == Type::Integer ? integer_ : 0; }
    // An integer or a real as a double; 0 otherwise.
    double asNumber() const;
    // false unless a boolean.
    bool asBoolean() const { return type_ == Type::Boolean && boolean_; }
    // Empty unless an array / a dictionary.
    const Array& asArray() const;
    const Dictionary& asDictionary() const;

    // The entry of a dictionary under `key`; null when absent or when this is no dictionary.
    const PlistValue* find(const std::string& key) const;

    // Deep equality (a real and an integer are different values).
    bool operator==(const PlistValue& other) const;
    bool operator!=(const PlistValue& other) const { return !(*this == other); }

private:
    Type type_ = Type::None;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    bool boolean_ = false;
    std::string string_;
    Array array_;
    Dictionary dictionary_;
};

}  // namespace engine
