#pragma once
// The framework's one assertion. A failure leaves a 512-byte record in "ks_assert.log", prints
// the debug lines and shuts the platform down, then returns: the caller goes on with its next
// statement, so an assertion guards nothing by itself.

// The fixed messages of the assertion's callers.
inline constexpr const char kKsNullPointer[] = "NULL Pointer Exception";
inline constexpr const char kKsOutOfArrayIndex[] = "Out Of Array Index";
inline constexpr const char kKsNotEnoughMemory[] = "Not Enough Memory!";
inline constexpr const char kKsWrongParameter[] = "Wrong Parameter";
inline constexpr const char kKsWrongResult[] = "Wrong Result";
inline constexpr const char kKsMissOfCalculate[] = "Miss Of Calculate";
inline constexpr const char kKsCreateObjectFailed[] = "Occur Problem To Create Object";
inline constexpr const char kKsNotInitialized[] = "Not Initialize!";

// The log file in the data folder and the size of its one record.
inline constexpr const char kKsAssertLogName[] = "ks_assert.log";
inline constexpr int kKsAssertRecordSize = 512;

// Nothing when condition holds; otherwise records, prints, shuts the platform down (KsExit) and
// returns. source names the caller's unit ("KsMath").
void KsAssert(const char* source, int line, bool condition, const char* message);

// The same record and debug lines without the shutdown, for checks on data from outside the
// program (a damaged save file must not end the game); returns condition.
bool KsAssertData(const char* source, int line, bool condition, const char* message);

// The base name of a source path ("framework/KsMath.cpp" -> "KsMath.cpp").
constexpr const char* KsSourceName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

// KS_ASSERT_IN names the unit explicitly, as the framework's modules do; KS_ASSERT takes the
// source file's own name.
#define KS_ASSERT_IN(source, cond, msg) KsAssert((source), __LINE__, static_cast<bool>(cond), (msg))
#define KS_ASSERT(cond, msg) KS_ASSERT_IN(KsSourceName(__FILE__), cond, msg)
