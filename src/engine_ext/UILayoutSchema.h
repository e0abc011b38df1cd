#pragma once

#include <string>

// The field sequence of the binary layout files (".bui"), written once and walked by every coder: the
// reader (bits in, widgets built, optionally the JSON form out) and the writer (the JSON form in, bits
// out). A coder C offers:
//   bool older;                                  the older variant of the widget records
//   int Int(key); float Float(key); bool Bool(key); std::string String(key);
//   bool Flag(key);                              a Bool telling whether the JSON has the key's group
//   std::string StringItem();                    a String entry of the open list
//   void Object(key); void EndObject();          a nested JSON object
//   int Array(key); void Item(); void EndItem(); void EndArray();   counted lists
//   bool ok() const;                             nothing failed so far
// A coder that builds widgets gets them through the apply step of each kind (UILayoutApply), called with
// the values read; the writer's apply does nothing.

struct UILayoutRes {
    int type = 0;  // 0 a file in the layout folder, 1 a sprite frame name, other: nothing
    std::string path;
};

// The JSON keys of a resource reference.
constexpr const char* kResTypeKey = "resourceType";
constexpr const char* kResPathKey = "path";

// Whether the class name makes a widget (and so has property fields).
bool isWidgetKind(const std::string& className);

// Version text to number: 1000 n1 + 100 n2 + 10 n3 + n4 of "n1.n2.n3.n4"; fewer than 7 characters is 0.
int getVersionInteger(const std::string& version);
// The newer variant starts at this version number.
constexpr int kNewerLayoutVersion = 250;
// Widget records nest at most this deep; deeper files are refused.
constexpr int kMaxLayoutDepth = 64;

// What building widgets needs while the fields are walked: the layout folder that file names are
// relative to, the texture format switch, and the collector of built widgets. Null when only coding.
class UILayoutContext {
public:
    virtual ~UILayoutContext() = default;
    // The layout folder followed by the name (file references).
    virtual std::string inFolder(const std::string& name) const = 0;
    // The texture format switch, right after a kind's scale-9 flag.
    virtual void SetUITexFormat(bool scale9) = 0;
};
