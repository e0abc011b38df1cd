#pragma once

// Prints one line per element of the archive at path: id, offset, sizes, method, time, CRC and the
// partner-list name. False when the archive cannot be opened.
bool ListPack(const char* path);
