#include "driver/brisol.h"

#include <cstdint>

#include "driver/juldate.h"
#include "driver/year_values.h"
#include "records/read_statement.h"
#include "records/units.h"
#include "records/write_statement.h"
#include "runtime/start_of_run.h"
#include "runtime/stop_with_text.h"

namespace brisol {
namespace {

constexpr std::int32_t kSampleUnit = 12;
constexpr std::int32_t kResultUnit = 13;
constexpr std::int32_t kConsole = -1;

constexpr const char* kSampleFile = "c:\\VELM\\CALTEST.PRN";
constexpr const char* kResultFile = "c:\\VELM\\CALOUT.PRN";
// The layouts, compiled into their fields when the program is.
constexpr records::CompiledLayout kSampleLayout{"(2(I9))"};
constexpr records::CompiledLayout kResultLayout{"(3(I9,1X),2(F13.5,1X))"};

constexpr std::int32_t kDayOfMonth = 15;
constexpr std::int32_t kLastYear = 2022;
constexpr char kEndText[] = "END BRISOL PROGRAM";

}  // namespace

void BRISOL() {
  runtime::start_of_run();

  // The sample file first: when it is missing, no result file is created.
  records::connect_statement(17, kSampleUnit, kSampleFile, "OLD", "FORMATTED");
  records::connect_statement(19, kResultUnit, kResultFile, "NEW", "FORMATTED");

  const std::int32_t base_day = 1;
  const std::int32_t base_month = 1;
  const std::int32_t base_year = 1900;
  std::int32_t MONTH = 0;
  std::int32_t YEAR = 0;
  std::int32_t JDMID = 0;
  std::int32_t JDBASE = 0;
  do {
    records::read_statement<kSampleLayout>(25, kSampleUnit, MONTH, YEAR);

    const float FRACYR = fractional_year(MONTH, YEAR);
    JULDATE(kDayOfMonth, MONTH, YEAR, JDMID);
    JULDATE(base_day, base_month, base_year, JDBASE);
    const float ELAPYR = elapsed_years(JDMID, JDBASE);

    // The same record to the console and to the result file.
    records::write_statement<kResultLayout>(36, kConsole, MONTH, YEAR, JDMID, FRACYR, ELAPYR);
    records::write_statement<kResultLayout>(37, kResultUnit, MONTH, YEAR, JDMID, FRACYR, ELAPYR);
  } while (YEAR < kLastYear);

  runtime::stop_with_text(kEndText, sizeof kEndText - 1);
}

}  // namespace brisol
