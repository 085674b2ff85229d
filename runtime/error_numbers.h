// The run-time error numbers.
#pragma once

#include <cstdint>

namespace brisol::runtime::error {

using Number = std::int16_t;

inline constexpr Number kNone = 0;  // no error: not a number of the table
inline constexpr Number kEndOfFile = -1;

// Connecting a unit.
inline constexpr Number kFileNotFound = 2015;
inline constexpr Number kFileExists = 2013;
inline constexpr Number kUnknownStatus = 2009;
inline constexpr Number kUnknownForm = 2008;
inline constexpr Number kNewWithoutName = 2014;
inline constexpr Number kOldWithoutName = 2016;
inline constexpr Number kOpenFailed = 3012;
inline constexpr Number kNoMemoryForUnit = 3000;
inline constexpr Number kNoMemoryForPath = 3035;
inline constexpr Number kTooManyOpenUnits = 3038;

// Reading a record.
inline constexpr Number kRecordNotEnded = 3023;
inline constexpr Number kRecordTooLong = 3024;
inline constexpr Number kReadFailed = 3087;

// Fields.
inline constexpr Number kBadIntegerCharacter = 2514;
inline constexpr Number kSignAtFieldEnd = 2530;
inline constexpr Number kIntegerOutOfRange = 2531;
inline constexpr Number kFieldBeginsBeyondRecord = 2532;
inline constexpr Number kFieldEndsBeyondRecord = 2504;

// Writing a record.
inline constexpr Number kLineStartWriteFailed = 3032;
inline constexpr Number kRecordWriteFailed = 3033;

// Start of run.
inline constexpr Number kNoCoprocessor = 4001;
inline constexpr Number kMemoryNotGivenBack = 3072;
inline constexpr Number kVersionQueryFailed = 3079;
inline constexpr Number kVersionTooOld = 4002;
inline constexpr Number kBadRecordSize = 3070;
inline constexpr Number kNoRecordBuffer = 3071;

}  // namespace brisol::runtime::error
