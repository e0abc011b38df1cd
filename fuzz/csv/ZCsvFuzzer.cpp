// Reads every row of an arbitrary table with each kind of typed read.
#include <cstddef>
#include <cstdint>

#include "src/storage/tables/ZCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZCsv csv(data, size, "fuzz.csv");
    char small[8];
    char item[ZCsv::ITEM_SIZE];
    unsigned int shifted = 3;
    while (!csv.IsEnd()) {
        csv.ReadValue(1);
        csv.ReadValue(2u);
        csv.ReadValue(0.5f);
        csv.ReadString(small, sizeof small);
        csv >> item >> shifted;
        csv.ReadItem();
        csv.ReadLine();
    }
    csv.ResetReadPoint().ReadLine();
    return 0;
}
