// kurswandler-batch: converts dollar amounts, one per line of standard input, into euros.
#include "tools/batch.h"

#ifdef _WIN32
#include <string>
#include <vector>

#include "utf16/utf16.h"

// The C runtime's wide entry point (linked with -municode) hands over the arguments as the
// user typed them; main() would get them in the ANSI code page.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(utf16::Narrow(argv[i]));
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    return batch::RunBatch(argc, pointers.data());
}
#else
int main(int argc, char** argv) { return batch::RunBatch(argc, argv); }
#endif
