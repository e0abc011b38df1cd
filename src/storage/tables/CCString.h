#pragma once

// Number parsing over a text cursor: each function advances *cursor past what it read and
// tolerates a null cursor or null text by returning the default (0 or false).
int CC_StringSkipSymbol(char** cursor, int symbol);
int CC_StringGetInt(char** cursor, int defaultValue);
float CC_StringGetFraction(char** cursor, float defaultValue);
float CC_StringGetFloat(char** cursor, float defaultValue);
