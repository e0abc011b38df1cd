/*
 * Hashes a file chunk by chunk through OpenSSL and compares the result with an expected text; a
 * failure on the way gives an empty digest, which never matches.
 */
#include "src/update/FileDigest.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

std::string FileDigest::Sha256Hex(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "rb"), fclose);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return "";
    std::vector<unsigned char> chunk(256 * 1024);
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        if (EVP_DigestUpdate(context.get(), chunk.data(), got) != 1) return "";
    }
    // fread returns 0 at the end and on an error alike; without this check a partly read file
    // would get a digest.
    if (ferror(file.get())) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xAF gives "af".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

bool FileDigest::MatchesSha256(const std::string& path, const std::string& expectedHex) {
    std::string actual = Sha256Hex(path);
    // An unreadable file is refused even when expectedHex is empty too.
    if (actual.empty() || actual.size() != expectedHex.size()) return false;
    for (size_t i = 0; i < actual.size(); ++i) {
        // Only the expected text needs lowering, as Sha256Hex writes lower case.
        if (actual[i] != std::tolower(static_cast<unsigned char>(expectedHex[i]))) return false;
    }
    return true;
}
