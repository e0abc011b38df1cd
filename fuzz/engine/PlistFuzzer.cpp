// Parses arbitrary bytes as a property list and reads every value it gives back, the geometry strings too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/plist/PlistGeometry.h"
#include "engine/plist/PlistReader.h"

namespace {

// Each nested value takes one more call, so the recursion is as deep as the file nests: a
// dictionary holding an array of two strings makes four calls.
void walk(const engine::PlistValue& value) {
    switch (value.getType()) {
        case engine::PlistValue::Type::String: {
            engine::Rect r;
            engine::Vec2 p;
            // Both parsers run on every string, whether or not it looks like geometry, and their
            // results are dropped.
            engine::parsePlistRect(value.asString(), r);
            engine::parsePlistPoint(value.asString(), p);
            break;
        }
        case engine::PlistValue::Type::Array:
            for (const engine::PlistValue& item : value.asArray()) walk(item);
            break;
        case engine::PlistValue::Type::Dictionary:
            for (const engine::PlistValue::Entry& entry : value.asDictionary()) walk(entry.second);
            break;
        // Types without a case of their own are also read as a number, even if they hold none.
        default:
            (void)value.asNumber();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PlistValue root;
    std::string error;
    if (engine::PlistReader::parse(reinterpret_cast<const char*>(data), size, root, error)) walk(root);
    return 0;
}
