/*
 * Builds versions from plain numbers or a table row, cutting each number to its field's width.
 */
#include "src/update/UpdateVersion.h"

#include "src/storage/tables/ZCsv.h"

UpdateVersion UpdateVersion::Make(unsigned int major, unsigned int minor, unsigned int build) {
    UpdateVersion version;
    // Larger numbers wrap: 256 becomes 0.
    version.major = static_cast<unsigned char>(major & 0xFF);
    version.minor = static_cast<unsigned char>(minor & 0xFF);
    version.build = static_cast<unsigned short>(build & 0xFFFF);
    return version;
}

UpdateVersion UpdateVersion::Read(ZCsv& table) {
    // Separate statements fix the column order; C++ leaves the evaluation order of arguments open.
    unsigned int major = table.ReadValue(0u);
    unsigned int minor = table.ReadValue(0u);
    unsigned int build = table.ReadValue(0u);
    return Make(major, minor, build);
}
