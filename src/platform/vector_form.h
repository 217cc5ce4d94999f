#pragma once

// Which vector instructions the flood fill's loops use. Each loop is built in every form the
// compiler can make, and the widest this processor runs is taken at each fill; tests cap it so
// that the narrower forms run on a wider processor too. The program never caps it.

namespace platform::vector_form {

// Narrowest first.
enum class Form { words, avx2, avx512 };

// The widest form this processor runs, no wider than the cap.
Form chosen();

// The widest form this processor runs.
Form processor();

// Caps the forms taken from the next fill on.
void cap(Form widest);

// Of one loop's forms, the one to take now.
template <class Loop>
Loop pick(Loop words, Loop avx2, Loop avx512) {
  switch (chosen()) {
    case Form::avx512:
      return avx512;
    case Form::avx2:
      return avx2;
    case Form::words:
      break;
  }
  return words;
}

}  // namespace platform::vector_form
