// kurswandler-batch: converts dollar amounts, one per line of standard input, into euros.
#include <string>
#include <vector>

#include "tools/batch.h"
#include "tools/batch_platform.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = batch::platform::Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return batch::RunBatch(static_cast<int>(arguments.size()), pointers.data());
}
