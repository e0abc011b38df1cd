#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "src/engine_ext/BitReader.h"

// The reading coder of the layout fields (UILayoutSchema.h): values come from the bits; when a JSON
// document is given, every value is also written into it under its key (the first occurrence of a key in
// an object wins, so the repeated colour fields appear once). A count larger than the data left could
// hold fails the read, as does any read past the end; after a failure every value is 0, false or empty.
class UILayoutBitsCoder {
public:
    UILayoutBitsCoder(const unsigned char* data, size_t size, rapidjson::Document* dump);

    bool older = false;

    int Int(const char* key);
    float Float(const char* key);
    bool Bool(const char* key);
    std::string String(const char* key);
    bool Flag(const char* key);
    // A string entry of the open list.
    std::string StringItem();
    void Object(const char* key);
    void EndObject();
    int Array(const char* key);
    void Item();
    void EndItem();
    void EndArray();
    bool ok() const { return !reader_.HasFailed() && !failed_; }
    void fail() { failed_ = true; }
    size_t position() const { return reader_.GetPosition(); }
    size_t remaining() const { return reader_.GetRemaining(); }

private:
    template <typename T>
    void put(const char* key, const T& value);

    FastBitReader reader_;
    rapidjson::Document* dump_;
    std::vector<rapidjson::Value*> stack_;  // the open objects and arrays of the dump
    bool failed_ = false;
};
