/*
 * Turns a layout's JSON text into its binary form. Build parses the text and drives one coder
 * through it in file order: version, sheet names, design size, widget tree, action block. Each
 * typed call looks its key up in the value on top of stack_, settles on a default if needed,
 * appends the result to writer_ and returns it, so callers can branch on what was written. Keys
 * are not written, so the order of calls is the format. Object, Array and Item each push one entry
 * for their End call to pop.
 */
#include "src/engine_ext/UILayoutJsonCoder.h"

#include <cmath>
#include <cstring>

#include "src/engine_ext/UILayoutFields.h"

namespace {

// What a key stands for when the JSON leaves it out.
double defaultNumber(const char* key) {
    static const char* const kOnes[] = {"scaleX", "scaleY", "scalex", "scaley"};
    static const char* const kFull[] = {
        "opacity",       "colorR",        "colorG",        "colorB",      "bgColorOpacity", "textColorR", "textColorG",
        "textColorB",    "colorr",        "colorg",        "colorb",      "bgColorR",       "bgColorG",   "bgColorB",
        "bgStartColorR", "bgStartColorG", "bgStartColorB", "bgEndColorR", "bgEndColorG",    "bgEndColorB"};
    for (const char* one : kOnes) {
        if (std::strcmp(key, one) == 0) return 1.0;
    }
    for (const char* full : kFull) {
        if (std::strcmp(key, full) == 0) return 255.0;
    }
    if (std::strcmp(key, "fontSize") == 0) return engine::ui::Label::kDefaultFontSize;
    return 0.0;
}

double number(const rapidjson::Value* value, const char* key) {
    if (!value) return defaultNumber(key);
    if (value->IsNumber()) return value->GetDouble();
    if (value->IsBool()) return value->GetBool() ? 1.0 : 0.0;
    // A string, null, array or object counts as a missing key: "scaleX": "2" gives 1, not 2.
    return defaultNumber(key);
}

}  // namespace

// The stack holds pointers into the parsed document, which must outlive the coder. This bottom
// entry is never popped, so stack_.back() is valid in every method.
UILayoutJsonCoder::UILayoutJsonCoder(const rapidjson::Value& root) {
    stack_.push_back(Open{&root});
}

const rapidjson::Value* UILayoutJsonCoder::member(const char* key) const {
    const rapidjson::Value* top = stack_.back().value;
    // Below a missing or mistyped parent each lookup ends here, so a whole absent block is written
    // as defaults.
    if (!top || !top->IsObject()) return nullptr;
    auto found = top->FindMember(key);
    return found == top->MemberEnd() ? nullptr : &found->value;
}

int UILayoutJsonCoder::Int(const char* key) {
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. Fractions are cut toward zero: 3.9 becomes 3.
    const double value = number(member(key), key);
    // Every int, INT_MIN included, comes back as it was dumped; what no int holds is written as 0.
    const int clamped =
        std::isfinite(value) && value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int>(value) : 0;
    writer_.WriteInt(clamped);
    return clamped;
}

float UILayoutJsonCoder::Float(const char* key) {
    // The limit is about 21474.836: 20000 scales to 2000000000 and is kept, 21475 scales to
    // 2147500000 and becomes 0.
    const double value = number(member(key), key);
    // The file holds five decimals in an Int: values beyond its range are written as 0.
    const float kept =
        std::isfinite(value) && std::fabs(static_cast<double>(static_cast<float>(value)) * 100000.0) <= 2147483647.0
            ? static_cast<float>(value)
            : 0.0f;
    writer_.WriteFloat(kept);
    return kept;
}

bool UILayoutJsonCoder::Bool(const char* key) {
    const rapidjson::Value* value = member(key);
    // Widgets are visible unless said otherwise.
    const bool fallback = std::strcmp(key, "visible") == 0;
    const bool flag =
        value ? (value->IsBool() ? value->GetBool() : value->IsNumber() && value->GetDouble() != 0) : fallback;
    writer_.WriteBool(flag);
    return flag;
}

std::string UILayoutJsonCoder::String(const char* key) {
    const rapidjson::Value* value = member(key);
    const std::string text =
        value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
    writer_.WriteString(text);
    return text;
}

bool UILayoutJsonCoder::Flag(const char* key) {
    // Presence alone counts: a key holding false or null still gives true.
    const bool present = member(key) != nullptr;
    writer_.WriteBool(present);
    return present;
}

std::string UILayoutJsonCoder::StringItem() {
    Open& list = stack_.back();
    std::string text;
    if (list.value && list.value->IsArray() && list.next < list.value->Size()) {
        const rapidjson::Value& entry = (*list.value)[list.next];
        if (entry.IsString()) text.assign(entry.GetString(), entry.GetStringLength());
    }
    // Moves on even when the entry is no string, so one text, perhaps empty, is written per slot
    // and the number of texts matches the count Array wrote.
    ++list.next;
    writer_.WriteString(text);
    return text;
}

void UILayoutJsonCoder::Object(const char* key) {
    stack_.push_back(Open{member(key)});
}

void UILayoutJsonCoder::EndObject() {
    if (stack_.size() > 1) stack_.pop_back();
}

int UILayoutJsonCoder::Array(const char* key) {
    const rapidjson::Value* value = member(key);
    const int count = value && value->IsArray() ? static_cast<int>(value->Size()) : 0;
    writer_.WriteInt(count);
    // A null entry is pushed for a missing list too, so that EndArray has its own entry to pop.
    stack_.push_back(Open{value && value->IsArray() ? value : nullptr});
    return count;
}

void UILayoutJsonCoder::Item() {
    Open& list = stack_.back();
    const rapidjson::Value* entry =
        list.value && list.value->IsArray() && list.next < list.value->Size() ? &(*list.value)[list.next] : nullptr;
    // Advance before the push: push_back may move the stack's storage and leave list dangling.
    // entry points into the document and is not affected.
    ++list.next;
    stack_.push_back(Open{entry});
}

void UILayoutJsonCoder::EndItem() {
    if (stack_.size() > 1) stack_.pop_back();
}

void UILayoutJsonCoder::EndArray() {
    if (stack_.size() > 1) stack_.pop_back();
}

bool UILayoutJsonCoder::writeRecord(int depth, int maxDepth, int& widgets, void (*progress)(int)) {
    // This bounds the recursion, which the iterative parser does not. The root is depth 1, so a
    // maxDepth of 2 allows it and its children but no grandchildren.
    if (depth > maxDepth) return false;
    const std::string kind = String("classname");
    Object("options");
    uilayout::kindFields(*this, kind, nullptr, nullptr);
    EndObject();
    ++widgets;
    if (progress) progress(widgets);
    const int children = Array("children");
    for (int i = 0; i < children; ++i) {
        Item();
        if (!writeRecord(depth + 1, maxDepth, widgets, progress)) return false;
        EndItem();
    }
    EndArray();
    return true;
}

bool UILayoutJsonCoder::Build(const std::string& json, std::vector<unsigned char>& bytes, std::string& error,
                              void (*progress)(int), int maxDepth) {
    rapidjson::Document document;
    // Iterative parsing: deeply nested text cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        error = "not a JSON layout object";
        return false;
    }
    UILayoutJsonCoder coder(document);
    const std::string version = coder.String("version");
    // The reader derives older from the same text in the same way, so both sides agree on it
    // before the first widget field.
    coder.older = getVersionInteger(version) < kNewerLayoutVersion;
    const int sheets = coder.Array("textures");
    for (int i = 0; i < sheets; ++i) coder.StringItem();
    coder.EndArray();
    coder.Float("designWidth");
    coder.Float("designHeight");
    // Object would take a missing tree for a record of defaults, so absence is refused here.
    if (!coder.member("widgetTree")) {
        error = "the layout has no widgetTree";
        return false;
    }
    coder.Object("widgetTree");
    int widgets = 0;
    if (!coder.writeRecord(1, maxDepth, widgets, progress)) {
        error = "widgets nest deeper than " + std::to_string(maxDepth);
        return false;
    }
    coder.EndObject();
    uilayout::actionBlock(coder, nullptr, nullptr);
    // Only success touches bytes; a failed Build leaves the caller's vector as it was.
    bytes = coder.writer_.GetBytes();
    return true;
}
