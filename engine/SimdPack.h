#pragma once

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

/*  Floats4 (four floats) and Doubles2 (two doubles), worked on lane by lane.

    Every lane rounds exactly as the scalar float (or double) operation
    would, so code written with these types gives the same bits as the
    scalar code it replaces. SSE2 where the target has it, plain loops
    otherwise. The plain version is compiled on every target, so that it
    can be checked against the SSE2 one wherever both exist.
*/

#if defined (__SSE2__)
namespace simd_sse2
{
    struct Floats4
    {
        static constexpr int numLanes = 4;

        __m128 v;

        static Floats4 load (const float* p) noexcept                  { return { _mm_loadu_ps (p) }; }
        static Floats4 broadcast (float x) noexcept                    { return { _mm_set1_ps (x) }; }
        static Floats4 lanes (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
        /** { *a, *b, 0, 0 } */
        static Floats4 pair (const float* a, const float* b) noexcept  { return { _mm_unpacklo_ps (_mm_load_ss (a), _mm_load_ss (b)) }; }
        /** { a, b, a, b } */
        static Floats4 alternating (float a, float b) noexcept         { return lanes (a, b, a, b); }

        void store (float* p) const noexcept                           { _mm_storeu_ps (p, v); }
        void storeFirstTwo (float* p) const noexcept                   { _mm_storel_pi (reinterpret_cast<__m64*> (p), v); }
        float first() const noexcept                                   { return _mm_cvtss_f32 (v); }
        float second() const noexcept                                  { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

        friend Floats4 operator+ (Floats4 a, Floats4 b) noexcept       { return { _mm_add_ps (a.v, b.v) }; }
        friend Floats4 operator- (Floats4 a, Floats4 b) noexcept       { return { _mm_sub_ps (a.v, b.v) }; }
        friend Floats4 operator* (Floats4 a, Floats4 b) noexcept       { return { _mm_mul_ps (a.v, b.v) }; }
        friend Floats4 operator/ (Floats4 a, Floats4 b) noexcept       { return { _mm_div_ps (a.v, b.v) }; }

        /** All-ones lanes where a < b (false when either is NaN). */
        static Floats4 lessThan (Floats4 a, Floats4 b) noexcept        { return { _mm_cmplt_ps (a.v, b.v) }; }
        /** ifTrue where the mask lane is all ones, else ifFalse. */
        static Floats4 select (Floats4 mask, Floats4 ifTrue, Floats4 ifFalse) noexcept
        {
            return { _mm_or_ps (_mm_and_ps (mask.v, ifTrue.v), _mm_andnot_ps (mask.v, ifFalse.v)) };
        }
        /** a > b ? a : b, lane by lane: b when either is NaN or both are zero. */
        static Floats4 greaterOf (Floats4 a, Floats4 b) noexcept       { return { _mm_max_ps (a.v, b.v) }; }

        /** { a0, a2, b0, b2 } and { a1, a3, b1, b3 }: splits two packs of interleaved pairs. */
        static Floats4 evenLanes (Floats4 a, Floats4 b) noexcept       { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0)) }; }
        static Floats4 oddLanes (Floats4 a, Floats4 b) noexcept        { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1)) }; }
        /** { a0, b0, a1, b1 } and { a2, b2, a3, b3 } */
        static Floats4 interleaveLow (Floats4 a, Floats4 b) noexcept   { return { _mm_unpacklo_ps (a.v, b.v) }; }
        static Floats4 interleaveHigh (Floats4 a, Floats4 b) noexcept  { return { _mm_unpackhi_ps (a.v, b.v) }; }
        /** { a2, a3, a2, a3 } */
        static Floats4 upperHalf (Floats4 a) noexcept                  { return { _mm_movehl_ps (a.v, a.v) }; }
    };

    /** Two doubles: lane 0 for the left channel, lane 1 for the right one. */
    struct Doubles2
    {
        __m128d v;

        static Doubles2 lanes (double a, double b) noexcept            { return { _mm_setr_pd (a, b) }; }
        static Doubles2 zero() noexcept                                { return { _mm_setzero_pd() }; }
        /** Lanes 0 and 1 of a float pack, each widened to double. */
        static Doubles2 widen (Floats4 f) noexcept                     { return { _mm_cvtps_pd (f.v) }; }
        /** Each lane rounded to float, into lanes 0 and 1 of a float pack (lanes 2 and 3 are 0). */
        Floats4 narrow() const noexcept                                { return { _mm_cvtpd_ps (v) }; }

        double lane0() const noexcept                                  { return _mm_cvtsd_f64 (v); }
        double lane1() const noexcept                                  { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

        friend Doubles2 operator+ (Doubles2 a, Doubles2 b) noexcept    { return { _mm_add_pd (a.v, b.v) }; }
        friend Doubles2 operator- (Doubles2 a, Doubles2 b) noexcept    { return { _mm_sub_pd (a.v, b.v) }; }
        friend Doubles2 operator* (Doubles2 a, Doubles2 b) noexcept    { return { _mm_mul_pd (a.v, b.v) }; }
    };
}
#endif

/** The same operations, with the same results lane for lane, as plain arrays and loops. */
namespace simd_portable
{
    struct Floats4
    {
        static constexpr int numLanes = 4;

        float v[numLanes];

        static Floats4 load (const float* p) noexcept                  { return { { p[0], p[1], p[2], p[3] } }; }
        static Floats4 broadcast (float x) noexcept                    { return { { x, x, x, x } }; }
        static Floats4 lanes (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
        static Floats4 pair (const float* a, const float* b) noexcept  { return { { *a, *b, 0.0f, 0.0f } }; }
        static Floats4 alternating (float a, float b) noexcept         { return lanes (a, b, a, b); }

        void store (float* p) const noexcept                           { for (int i = 0; i < numLanes; ++i) p[i] = v[i]; }
        void storeFirstTwo (float* p) const noexcept                   { p[0] = v[0]; p[1] = v[1]; }
        float first() const noexcept                                   { return v[0]; }
        float second() const noexcept                                  { return v[1]; }

        template <typename Op>
        static Floats4 map (Floats4 a, Floats4 b, Op op) noexcept
        {
            return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
        }

        friend Floats4 operator+ (Floats4 a, Floats4 b) noexcept       { return map (a, b, [] (float x, float y) { return x + y; }); }
        friend Floats4 operator- (Floats4 a, Floats4 b) noexcept       { return map (a, b, [] (float x, float y) { return x - y; }); }
        friend Floats4 operator* (Floats4 a, Floats4 b) noexcept       { return map (a, b, [] (float x, float y) { return x * y; }); }
        friend Floats4 operator/ (Floats4 a, Floats4 b) noexcept       { return map (a, b, [] (float x, float y) { return x / y; }); }

        // Masks are kept as 1 (true) and 0 (false) here.
        static Floats4 lessThan (Floats4 a, Floats4 b) noexcept        { return map (a, b, [] (float x, float y) { return x < y ? 1.0f : 0.0f; }); }
        static Floats4 select (Floats4 mask, Floats4 ifTrue, Floats4 ifFalse) noexcept
        {
            Floats4 r;
            for (int i = 0; i < numLanes; ++i)
                r.v[i] = mask.v[i] != 0.0f ? ifTrue.v[i] : ifFalse.v[i];
            return r;
        }
        // The comparison is false for a NaN and for two zeros, which then gives y, as SSE2 max does.
        static Floats4 greaterOf (Floats4 a, Floats4 b) noexcept       { return map (a, b, [] (float x, float y) { return x > y ? x : y; }); }

        static Floats4 evenLanes (Floats4 a, Floats4 b) noexcept       { return { { a.v[0], a.v[2], b.v[0], b.v[2] } }; }
        static Floats4 oddLanes (Floats4 a, Floats4 b) noexcept        { return { { a.v[1], a.v[3], b.v[1], b.v[3] } }; }
        static Floats4 interleaveLow (Floats4 a, Floats4 b) noexcept   { return { { a.v[0], b.v[0], a.v[1], b.v[1] } }; }
        static Floats4 interleaveHigh (Floats4 a, Floats4 b) noexcept  { return { { a.v[2], b.v[2], a.v[3], b.v[3] } }; }
        static Floats4 upperHalf (Floats4 a) noexcept                  { return { { a.v[2], a.v[3], a.v[2], a.v[3] } }; }
    };

    struct Doubles2
    {
        double v[2];

        static Doubles2 lanes (double a, double b) noexcept            { return { { a, b } }; }
        static Doubles2 zero() noexcept                                { return { { 0.0, 0.0 } }; }
        static Doubles2 widen (Floats4 f) noexcept                     { return { { (double) f.v[0], (double) f.v[1] } }; }
        Floats4 narrow() const noexcept                                { return { { (float) v[0], (float) v[1], 0.0f, 0.0f } }; }

        double lane0() const noexcept                                  { return v[0]; }
        double lane1() const noexcept                                  { return v[1]; }

        friend Doubles2 operator+ (Doubles2 a, Doubles2 b) noexcept    { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
        friend Doubles2 operator- (Doubles2 a, Doubles2 b) noexcept    { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
        friend Doubles2 operator* (Doubles2 a, Doubles2 b) noexcept    { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
    };
}

#if defined (__SSE2__)
using Floats4 = simd_sse2::Floats4;
using Doubles2 = simd_sse2::Doubles2;
#else
using Floats4 = simd_portable::Floats4;
using Doubles2 = simd_portable::Doubles2;
#endif
