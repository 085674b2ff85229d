// The usual and the rare way of a call that every record makes.
//
// BRISOL_USUAL_PATH marks the inline function of a usual way (a write that
// takes every byte at once, a field edited with its width known): it becomes
// part of its caller, so that what the caller knows (a constant width, a
// result it tests at once) shapes it.
//
// BRISOL_RARE_PATH marks a function that serves only the rare way of a call
// (a failure, a short write, the first use of a unit): it stays out of line,
// apart from the usual way.
//
// The hints change no result, only where the code of a call stands; a
// compiler without such attributes loses only them. What they are worth is
// measured in bench/README.md.
//
// The header stands below every layer of the program and depends on
// nothing, so the pure field editors of records/ use it without reaching
// into the host.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define BRISOL_USUAL_PATH __attribute__((always_inline)) inline
#define BRISOL_RARE_PATH __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#define BRISOL_USUAL_PATH __forceinline
#define BRISOL_RARE_PATH __declspec(noinline)
#else
#define BRISOL_USUAL_PATH inline
#define BRISOL_RARE_PATH
#endif
