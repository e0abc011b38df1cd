/*
 * Checks base64 both ways with bytes that are not text, and that decoding stops at a space.
 */
#include <gtest/gtest.h>

#include "src/update/Base64.h"

namespace {

TEST(UpdateBase64Test, PictureDataCodec) {
    const unsigned char two[] = {0xFF, 0x01};
    EXPECT_EQ(base64_encode(two, 2), "/wE=");
    EXPECT_EQ(base64_decode("/wE="), std::string("\xFF\x01", 2));
    EXPECT_EQ(base64_decode("aGVsbG8gd29y bGQ="), "hello wor");  // only the part before the space
    EXPECT_EQ(base64_decode(""), "");
}

}  // namespace
