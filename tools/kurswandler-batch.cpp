// kurswandler-batch: converts dollar amounts, one per line of standard input, into euros.
#include "tools/batch.h"

int main(int argc, char** argv) {
    return batch::RunBatch(argc, argv);
}
