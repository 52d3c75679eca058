# Sourced by the static library and DLL checks, Windows and Linux: runtime_names prints those of
# the names on its input, one a line, that only the C++ runtime or the compiler's runtime
# provides. Those are the mangled C++ names (operator new and delete, std::nothrow, ...), the
# C++ support functions (__cxa_*, __gxx_*), the unwinder (_Unwind_*), GCC's personality and
# emulated thread-local functions, the processor checks of __builtin_cpu_supports (__cpu_*),
# and the arithmetic helpers named after their machine modes (__popcountdi2, __divti3,
# __fixunsdfdi, ...). The stack probe ___chkstk_ms is not among them: every function with more
# than a page of stack calls it on Windows, and every MinGW toolchain provides it.
runtime_names() {
    grep -E '^(_Z|__cxa_|__gxx_|__gcc_|_Unwind_|__emutls_|__cpu_)|^__[a-z]+(qi|hi|si|di|ti|sf|df|xf|tf|hf|bf|sc|dc|xc|tc)[0-9]?$' ||
        true
}
