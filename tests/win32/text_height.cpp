// Prints H (text_height.h), so that the end-to-end test can expect the window's size from it.
#include "text_height.h"

#include <cstdio>

int main() {
    std::printf("%d\n", MeasuredTextHeight());
    return 0;
}
