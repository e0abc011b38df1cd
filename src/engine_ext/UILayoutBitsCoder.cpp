/*
 * Reads layout fields one after another from a bit stream and, if a document is given, mirrors
 * them into it as JSON. The keys do not steer the reading: they name the values in the dump, so
 * callers have to ask in stream order. The stack holds the open containers with the root at the
 * bottom, and values are written to its top. Object, Array and Item push onto it, and their End
 * calls must match them.
 */
#include "src/engine_ext/UILayoutBitsCoder.h"

#include <cstring>

UILayoutBitsCoder::UILayoutBitsCoder(const unsigned char* data, size_t size, rapidjson::Document* dump)
    : reader_(data, size), dump_(dump) {
    // SetObject drops what the document held before. The root stays on the stack, since the End
    // calls pop only while more than one entry is left.
    if (dump_) {
        dump_->SetObject();
        stack_.push_back(dump_);
    }
}

template <typename T>
void UILayoutBitsCoder::put(const char* key, const T& value) {
    if (!dump_ || stack_.empty() || !stack_.back()->IsObject()) return;
    rapidjson::Value& object = *stack_.back();
    if (object.HasMember(key)) return;
    // Built with the allocator, so the document holds its own copy of the key.
    rapidjson::Value name(key, dump_->GetAllocator());
    object.AddMember(name, rapidjson::Value(value), dump_->GetAllocator());
}

int UILayoutBitsCoder::Int(const char* key) {
    int value = 0;
    // ok() comes first, so nothing more is read after a failure. A failed read also resets the
    // value, whatever the reader left in it.
    if (!ok() || !reader_.LoadInt(value)) value = 0;
    put(key, value);
    return value;
}

float UILayoutBitsCoder::Float(const char* key) {
    float value = 0.0f;
    if (!ok() || !reader_.LoadFloat(value)) value = 0.0f;
    put(key, static_cast<double>(value));
    return value;
}

bool UILayoutBitsCoder::Bool(const char* key) {
    bool value = false;
    if (!ok() || !reader_.LoadBool(value)) value = false;
    put(key, value);
    return value;
}

std::string UILayoutBitsCoder::String(const char* key) {
    std::string value;
    if (!ok() || !reader_.LoadStringEx(value)) value.clear();
    // The text ends at its first zero byte.
    const size_t zero = value.find('\0');
    if (zero != std::string::npos) value.resize(zero);
    if (dump_ && !stack_.empty() && stack_.back()->IsObject() && !stack_.back()->HasMember(key)) {
        rapidjson::Value name(key, dump_->GetAllocator());
        rapidjson::Value text(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), dump_->GetAllocator());
        stack_.back()->AddMember(name, text, dump_->GetAllocator());
    }
    return value;
}

// Leaves the value out of the dump on purpose. Callers use the same key for the field that
// follows, and since the first value under a key wins, a stored flag would shut the real one out.
bool UILayoutBitsCoder::Flag(const char*) {
    bool value = false;
    if (!ok() || !reader_.LoadBool(value)) value = false;
    return value;
}

void UILayoutBitsCoder::Object(const char* key) {
    if (!dump_ || stack_.empty()) return;
    rapidjson::Value& parent = *stack_.back();
    if (!parent.IsObject()) return;
    if (!parent.HasMember(key)) {
        rapidjson::Value name(key, dump_->GetAllocator());
        parent.AddMember(name, rapidjson::Value(rapidjson::kObjectType), dump_->GetAllocator());
    }
    // Adding to the parent could move its members, but writes go to the top of the stack, so this
    // pointer holds while the child is open.
    stack_.push_back(&parent[key]);
}

void UILayoutBitsCoder::EndObject() {
    if (dump_ && stack_.size() > 1) stack_.pop_back();
}

int UILayoutBitsCoder::Array(const char* key) {
    int count = 0;
    if (!ok() || !reader_.LoadInt(count)) count = 0;
    // Every entry takes a byte at least: a count beyond what is left is a lie.
    if (count < 0 || static_cast<size_t>(count) > reader_.GetRemaining()) {
        failed_ = true;
        count = 0;
    }
    if (dump_ && !stack_.empty() && stack_.back()->IsObject()) {
        rapidjson::Value& parent = *stack_.back();
        if (!parent.HasMember(key)) {
            rapidjson::Value name(key, dump_->GetAllocator());
            parent.AddMember(name, rapidjson::Value(rapidjson::kArrayType), dump_->GetAllocator());
        }
        stack_.push_back(&parent[key]);
    }
    return count;
}

void UILayoutBitsCoder::Item() {
    if (!dump_ || stack_.empty() || !stack_.back()->IsArray()) return;
    rapidjson::Value& array = *stack_.back();
    array.PushBack(rapidjson::Value(rapidjson::kObjectType), dump_->GetAllocator());
    // Fetched after PushBack, which may move the array's entries.
    stack_.push_back(&array[array.Size() - 1]);
}

void UILayoutBitsCoder::EndItem() {
    if (dump_ && stack_.size() > 1) stack_.pop_back();
}

void UILayoutBitsCoder::EndArray() {
    if (dump_ && stack_.size() > 1) stack_.pop_back();
}

std::string UILayoutBitsCoder::StringItem() {
    std::string value;
    if (!ok() || !reader_.LoadStringEx(value)) value.clear();
    const size_t zero = value.find('\0');
    if (zero != std::string::npos) value.resize(zero);
    if (dump_ && !stack_.empty() && stack_.back()->IsArray()) {
        rapidjson::Value text(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), dump_->GetAllocator());
        stack_.back()->PushBack(text, dump_->GetAllocator());
    }
    return value;
}
