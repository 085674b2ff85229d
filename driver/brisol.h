#pragma once

namespace brisol {

// The program: the date table from the sample file to the console and the
// result file. Never returns; the run ends through its end text or a report.
[[noreturn]] void BRISOL();

}  // namespace brisol
