#pragma once
// Small services shared by the framework and the game: time, waiting, diagnostics, exit.
#include <cstdint>

// The time of day from the platform's millisecond clock; the hour carries a fixed offset of 9.
void KsGetTime(int* hour, int* minute, int* second);
// Today's local date: full year, month 1 to 12, day 1 to 31; the outputs are left alone when
// the C runtime cannot convert the time.
void KsGetDate(int* year, int* month, int* day);
// Holds the calling thread until the clock has advanced by ms; no events are served meanwhile.
void KsWaitMs(uint32_t ms);
// Prints the memory figures to the debug output; returns the highest used figure so far.
int32_t KsMemoryReport(const char* title);
// Shuts the platform down; the shutdown's result.
int32_t KsExit();
// One shared empty text.
const char* KsEmptyString();
// True when a draw of Random(range) is below chance; every range of 1 or more advances the seed.
bool RandomChance(int chance, int range);
