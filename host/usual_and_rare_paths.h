// Shaping the per-record calls: their usual way inline in the caller, their
// rare ways out of it.
//
// BRISOL_USUAL_PATH marks the inline function of a usual way (a write that
// takes every byte at once) that should become part of its caller even
// where the compiler would keep one copy for all: there it needs no call,
// no saved registers of its own, and its result folds into the caller's
// test of it.
//
// BRISOL_RARE_PATH marks a function that serves only the rare way of a call
// (a failure, a short write, a first use): it stays out of line and out of
// the way, so that the usual way stays a few instructions that need few
// registers.
//
// A compiler without such attributes loses only the hints.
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
