/*
 * Shifts a buffer in place, byte by byte; positions count from data, so a piece must start where
 * it did when scrambled.
 */
#include "src/script/LuaPackCipher.h"

void LuaPackCipher::unscramble(unsigned char* data, size_t size, unsigned char key) {
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(data[i] - static_cast<unsigned char>(i) + key);
}

void LuaPackCipher::scramble(unsigned char* data, size_t size, unsigned char key) {
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(data[i] + static_cast<unsigned char>(i) - key);
}
