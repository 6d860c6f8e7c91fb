// What operator new does when memory runs out, for memory that is taken another way
// (realloc, newlocale): the installed new-handler gets its turn (it may free memory and
// return, so that the caller tries again, or end the program), and without one the
// caller sees std::bad_alloc.
//   while ((block = std::realloc(old, size)) == nullptr) conversion::OnOutOfMemory();
#pragma once

#include <new>

namespace conversion {

inline void OnOutOfMemory() {
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
}

}  // namespace conversion
