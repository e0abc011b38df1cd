/*
 * Builds and reads tagged values: each factory starts from an empty value, sets the type tag and
 * fills the one member that belongs to it. Readers check the tag before touching a member, so the
 * others simply keep their defaults.
 */
#include "engine/plist/PlistValue.h"

namespace engine {

namespace {
// The accessors return references, so a value of another kind needs an object that outlives the
// call; these shared constants serve for that.
const std::string kEmptyString;
const PlistValue::Array kEmptyArray;
const PlistValue::Dictionary kEmptyDictionary;
}  // namespace

PlistValue PlistValue::makeString(std::string text) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(text);
    return v;
}

PlistValue PlistValue::makeInteger(std::int64_t value) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

PlistValue PlistValue::makeReal(double value) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}

PlistValue PlistValue::makeBoolean(bool value) {
    PlistValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = value;
    return v;
}

PlistValue PlistValue::makeArray(Array items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(items);
    return v;
}

PlistValue PlistValue::makeDictionary(Dictionary entries) {
    PlistValue v;
    v.type_ = Type::Dictionary;
    v.dictionary_ = std::move(entries);
    return v;
}

const std::string& PlistValue::asString() const {
    return type_ == Type::String ? string_ : kEmptyString;
}

double PlistValue::asNumber() const {
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    if (type_ == Type::Integer) return static_cast<double>(integer_);
    if (type_ == Type::Real) return real_;
    return 0.0;
}

const PlistValue::Array& PlistValue::asArray() const {
    return type_ == Type::Array ? array_ : kEmptyArray;
}

const PlistValue::Dictionary& PlistValue::asDictionary() const {
    return type_ == Type::Dictionary ? dictionary_ : kEmptyDictionary;
}

// Scans linearly and returns the first match. The pointer refers into this value's own storage, so
// it must not be used after the dictionary is changed or destroyed.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dictionary) return nullptr;
    for (const Entry& entry : dictionary_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

bool PlistValue::operator==(const PlistValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::None:
            return true;
        case Type::String:
            return string_ == o.string_;
        case Type::Integer:
            return integer_ == o.integer_;
        case Type::Real:
            return real_ == o.real_;
        case Type::Boolean:
            return boolean_ == o.boolean_;
        case Type::Array:
            // Vector equality compares element by element and comes back to this operator for
            // nested values.
            return array_ == o.array_;
        case Type::Dictionary:
            // Entries are compared by position, so the same keys in another order make unequal
            // dictionaries.
            return dictionary_ == o.dictionary_;
    }
    return false;
}

}  // namespace engine
