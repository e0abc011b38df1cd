#pragma once

#include <string>

// Property-list sprite sheets written by tests: one frame entry (format 2, upright, untrimmed) and a
// whole sheet of such entries cut from `texture`.
inline std::string frameEntry(const std::string& name, int x, int y, int w, int h) {
    const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
    return "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + "," + std::to_string(y) +
           "}," + size + "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>" +
           "<key>sourceSize</key><string>" + size + "</string></dict>";
}

inline std::string sheetText(const std::string& frames, const std::string& texture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
           texture + "</string></dict></dict></plist>";
}
