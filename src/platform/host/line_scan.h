// The search for a line's end in a file's bytes, sixteen bytes a step with
// SSE2 where the processor has it.
#pragma once
#include "platform/host/host_config.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if QUORVANT_HAVE_SSE2
#include <emmintrin.h>
#endif

namespace Host {

// The first CR or LF of the n bytes at p, or p + n. Sixteen bytes a step for
// both at once: a memchr a line for each made a report slower
// (docs/BENCHMARKS.md, report rows).
inline const char* FirstLineEnd(const char* p, size_t n) {
#if QUORVANT_HAVE_SSE2
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const auto ends = [&](const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
    };
    // A log's lines are longer than 64 bytes: their first 64 with one test,
    // not four, which took a report 5% more instructions a line.
    if (n >= 64) {
        const __m128i a = ends(p), b = ends(p + 16), c = ends(p + 32), d = ends(p + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
            const auto mask = [](__m128i m) {
                return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
            };
            return p + std::countr_zero(mask(a) | mask(b) << 16 | mask(c) << 32 | mask(d) << 48);
        }
        p += 64;
        n -= 64;
    }
    for (; n >= 16; p += 16, n -= 16) {
        const int hits = _mm_movemask_epi8(ends(p));
        if (hits != 0) return p + std::countr_zero(static_cast<unsigned>(hits));
    }
    for (; n > 0; ++p, --n)
        if (*p == '\n' || *p == '\r') return p;
    return p;
#else
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    const size_t before = lf ? static_cast<size_t>(lf - p) : n;
    const void* cr = std::memchr(p, '\r', before);
    return cr ? static_cast<const char*>(cr) : p + before;
#endif
}

} // namespace Host
