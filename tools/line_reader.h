// Splitting a descriptor's bytes into lines.
//   "12,50\r\n\n-1,5" -> "12,50", "", "-1,5"        "7\r" -> "7"
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "tools/batch_platform.h"

namespace batch {

// A line ends at "\n"; a "\r" right before it is dropped as well, and so is a "\r" right
// before the end of the input; nothing else is touched. A last line without "\n" is a line
// too, and an empty input has no lines. Each line is held once, in one buffer that grows with
// the longest line (never with their number) and is scanned once. A buffer grown for long
// lines is kept while long lines keep coming, and given back once as many bytes of short
// lines have gone by as it holds.
class LineReader {
public:
    // The buffer's size for short lines, and what a grown buffer shrinks back to.
    static constexpr std::size_t kChunkSize = 64 * 1024;
    static constexpr std::size_t kKeptCapacity = 1024 * 1024;

    // before_read runs each time the reader is about to block on a read, so that a caller can
    // flush what it has written so far (a co-process gets each answer without waiting).
    explicit LineReader(int fd, std::function<void()> before_read = {});
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, without its end, valid until the next call; false once the input is
    // exhausted. Throws IoError; a line that does not fit into memory goes to the
    // new-handler (or std::bad_alloc).
    bool Next(std::string_view& line);

    // The bytes the buffer holds now.
    std::size_t Capacity() const { return capacity_; }

private:
    bool ReadMore();
    void MakeRoomToRead();
    void DropFinishedLines();
    void Resize(std::size_t capacity);
    void GiveBackWhenUnused();
    std::string_view TakeLine(std::size_t end, std::size_t next);

    platform::Stream stream_;
    std::function<void()> before_read_;
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;    // the first byte of the line being read
    std::size_t scanned_ = 0;  // bytes before this have no "\n"
    std::size_t end_ = 0;      // the end of what was read
    std::size_t short_bytes_since_long_ = 0;  // bytes of short lines since the last long one
    bool at_end_ = false;
};

}  // namespace batch
