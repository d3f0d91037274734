#pragma once
// The stretch of a benchmark whose instructions scripts/bench counts under callgrind (started
// with --instr-atstart=no --collect-atstart=no, so that only this stretch is instrumented and
// counted). Instruction counts do not move with the machine's load, which makes ratios and growth
// taken from them repeatable. Outside valgrind, or without valgrind's header, these do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SLICE_CALLGRIND_BEGIN() \
    do {                        \
        CALLGRIND_START_INSTRUMENTATION; \
        CALLGRIND_TOGGLE_COLLECT; \
    } while (0)
#define SLICE_CALLGRIND_END() \
    do {                      \
        CALLGRIND_TOGGLE_COLLECT; \
        CALLGRIND_STOP_INSTRUMENTATION; \
    } while (0)
// Inside the stretch: leaves out (and then counts again) what only the benchmark does.
#define SLICE_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define SLICE_CALLGRIND_TOGGLE() ((void)0)
#define SLICE_CALLGRIND_BEGIN() ((void)0)
#define SLICE_CALLGRIND_END() ((void)0)
#endif
