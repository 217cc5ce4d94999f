/*
 * Asks the processor once which vector instructions it has, then at each call takes the narrower
 * of that answer and a cap that can be moved at run time.
 */
#include "platform/vector_form.h"

#include <algorithm>
#include <atomic>

namespace platform::vector_form {

namespace {

Form detect() {
#if defined(__x86_64__) && defined(__GNUC__)
  // The AVX2 forms count bits too; every such processor can.
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("popcnt")) return Form::words;
  return __builtin_cpu_supports("avx512bw") ? Form::avx512 : Form::avx2;
#endif
  return Form::words;
}

std::atomic<Form> capped{Form::avx512};

}  // namespace

Form processor() {
  static const Form widest = detect();
  return widest;
}

Form chosen() {
  // Form lists the narrowest first, so the smaller value is the narrower form.
  return std::min(processor(), capped.load(std::memory_order_relaxed));
}

void cap(Form widest) {
  capped.store(widest, std::memory_order_relaxed);
}

}  // namespace platform::vector_form
