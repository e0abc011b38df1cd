// Loads the input as a partner list and looks up every record it gave.
#include <cstdint>
#include <cstdio>

#include "fuzz/storage/FuzzTempFile.h"
#include "src/storage/packbuild/CCPackFilePartner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteFuzzInput("partner", data, size);
    if (path.empty()) return 0;
    CCPackFilePartner partner;
    partner.Load(path.c_str());
    for (int i = 0; i < partner.GetElemCount(); ++i) {
        CCPackFilePartner::PACKPARTNER_ELEM_INFO info;
        partner.GetElemInfo(partner.GetElemAt(i)->uId, info);
    }
    partner.IsPartnerMatch(partner.GetElemCount(), partner.GetPackTime(), partner.GetCRC());
    std::remove(path.c_str());
    return 0;
}
