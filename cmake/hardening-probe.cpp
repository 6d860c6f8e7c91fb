// One call that _FORTIFY_SOURCE protects, because its buffer's size is known when compiling;
// built with the project's flags, it shows whether they fortify. (The batch converter calls
// libc only on buffers whose size is known at run time, so its own code cannot show it.)
#include <unistd.h>

#include <cstddef>

int main(int argc, char**) {
    char buffer[16];
    return static_cast<int>(read(STDIN_FILENO, buffer, static_cast<size_t>(argc)));
}
