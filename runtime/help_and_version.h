// The two questions a user may ask instead of a run: "--help" and
// "--version" (on Windows also "/?").
#pragma once

#include <cstdint>
#include <string_view>

namespace brisol::runtime {

enum class Question : std::uint8_t { kNone, kHelp, kVersion };

// The question the command tail asks: the whole tail, its blanks and tabs at
// both ends left out, must be exactly "--help" or "--version" (or "/?" on
// Windows). Anything else, "--help /R 0" or "--helpx" among it, is an
// ordinary tail and asks nothing.
Question question_in(std::string_view tail);

// When the tail asks a question, writes its answer to standard output and
// ends the process, before any file is looked at: with status 0, or 74 when
// the answer was not written whole. Otherwise returns.
void answer_question(std::string_view tail);

}  // namespace brisol::runtime
