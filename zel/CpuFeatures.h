#pragma once
// What the processor offers besides the vector instructions, for the builds of the row
// kernels that are chosen at run time (zel/Avx2Kernels.cpp, zel/Avx512Kernels.cpp).
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

namespace zel::detail {

// BMI1 and LZCNT, which both wide builds use. LZCNT is CPUID 0x80000001, ECX bit 5 (not every
// compiler names it). Readies the compiler's own feature checks too, which cover the
// operating system's support for the vector registers.
inline bool HasBmiAndLzcnt() {
    __builtin_cpu_init();
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    const bool lzcnt = __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 5));
    return lzcnt && __builtin_cpu_supports("bmi");
}

}  // namespace zel::detail
#endif
