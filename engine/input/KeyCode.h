#pragma once

namespace engine {

// Key codes as the view hands them to the keypad dispatcher. The phone's two keys have their own codes;
// desktop keyboards add the rest: printable keys are their ASCII character (letters in lower case, so
// 'a' is 97), the control keys their ASCII control code, and keys without a character the codes from
// kKeyLeft on. Codes are positive and at most kKeyCodeMax.
constexpr int kKeyBack = 1;
constexpr int kKeyMenu = 2;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyDelete = 127;
constexpr int kKeyLeft = 0x100;
constexpr int kKeyRight = 0x101;
constexpr int kKeyUp = 0x102;
constexpr int kKeyDown = 0x103;
constexpr int kKeyHome = 0x104;
constexpr int kKeyEnd = 0x105;
constexpr int kKeyPageUp = 0x106;
constexpr int kKeyPageDown = 0x107;
// F1 to F12 are kKeyF1 + 0 to kKeyF1 + 11.
constexpr int kKeyF1 = 0x110;
constexpr int kKeyCodeMax = 0xFFFF;

}  // namespace engine
