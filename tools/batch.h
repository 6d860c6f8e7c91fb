// kurswandler-batch: the loop that converts one line after the other, and the whole program.
//
//   "12,50\r\n\n-1,5" -> lines "12,50", "", "-1,5" -> output "9,75\n0,00\n-1,17\n", status 0
//   "1.5\n"           -> "EConvertError: '1.5' ist kein gültiger Gleitkommawert\n", status 1
//   "7\r"             -> "5,46\n" (a Windows file without a final newline)
//
// Its pieces: line_reader.h (the lines of the input), output_writer.h (buffered output,
// escaped on a terminal by escape_controls.h), options.h (the command line and the usage
// text), io_error.h (I/O errors in German), out_of_memory_exit.h, and batch_platform.h (what
// differs between POSIX and Windows).
#pragma once

#include "tools/line_reader.h"
#include "tools/output_writer.h"

namespace batch {

enum ExitStatus { kAllConverted = 0, kSomeFailed = 1, kUsageOrIoError = 2 };

// Converts each line of in with DollarInEuro at the rate "0,78" and writes one line to out:
// the result text, or "ClassName: Message" of the conversion error. The decimal separator
// in force is used. Returns kAllConverted or kSomeFailed; throws IoError.
ExitStatus ConvertLines(LineReader& in, OutputWriter& out);

// The whole program on descriptors 0, 1 and 2, with the arguments as UTF-8 texts. Running out
// of memory anywhere ends it as out_of_memory_exit.h says.
int RunBatch(int argc, const char* const* argv);

}  // namespace batch
