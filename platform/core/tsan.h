#pragma once
// Hand-overs that ThreadSanitizer cannot see. Qt's posted-event queue moves
// a queued call (and the values it captured) from one thread to another
// under Qt's own locks, which are not instrumented; the sender marks the
// hand-over with TsanRelease before posting, the receiver with TsanAcquire
// before it touches what was handed over. Without ThreadSanitizer both do
// nothing.

#if defined(__SANITIZE_THREAD__)
#define AC_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define AC_TSAN 1
#endif
#endif

#ifdef AC_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
inline void TsanAcquire(const void* addr) { __tsan_acquire(const_cast<void*>(addr)); }
inline void TsanRelease(const void* addr) { __tsan_release(const_cast<void*>(addr)); }
#else
inline void TsanAcquire(const void*) {}
inline void TsanRelease(const void*) {}
#endif
