#include "tools/line_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "conversion/out_of_memory.h"
#include "tools/io_error.h"

namespace batch {

LineReader::LineReader(int fd, std::function<void()> before_read)
    : stream_(fd), before_read_(std::move(before_read)) {
    Resize(2 * kChunkSize);
}

LineReader::~LineReader() { std::free(data_); }

// realloc, not new and a copy: a buffer of many megabytes grows by remapping its pages, so a
// long line is never held twice, not even while the buffer grows.
void LineReader::Resize(std::size_t capacity) {
    void* resized = nullptr;
    while ((resized = std::realloc(data_, capacity)) == nullptr) conversion::OnOutOfMemory();
    data_ = static_cast<char*>(resized);
    capacity_ = capacity;
}

// Moves the line being read to the front of the buffer.
void LineReader::DropFinishedLines() {
    if (begin_ == 0) return;
    std::memmove(data_, data_ + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
}

// Room for one more chunk after end_: the finished lines before begin_ are dropped first, and
// the buffer grows only when the line being read fills it.
void LineReader::MakeRoomToRead() {
    if (capacity_ - end_ >= kChunkSize) return;
    DropFinishedLines();
    if (capacity_ - end_ < kChunkSize) Resize(std::max(2 * capacity_, end_ + kChunkSize));
}

// A grown buffer is worth keeping while long lines come; once short lines have filled it
// over, it goes back, so that memory follows the input without a shrink and regrowth for
// every long line. When shrinking fails, the larger buffer simply stays.
void LineReader::GiveBackWhenUnused() {
    if (capacity_ <= kKeptCapacity || short_bytes_since_long_ < capacity_) return;
    if (end_ - begin_ >= kKeptCapacity) return;
    DropFinishedLines();
    const std::size_t smaller = std::max(2 * kChunkSize, end_ + kChunkSize);
    if (void* shrunk = std::realloc(data_, smaller); shrunk != nullptr) {
        data_ = static_cast<char*>(shrunk);
        capacity_ = smaller;
    }
    short_bytes_since_long_ = 0;
}

bool LineReader::ReadMore() {
    if (at_end_) return false;
    MakeRoomToRead();
    if (before_read_) before_read_();
    // One chunk at a time, so that what is held beyond the current line stays small.
    const auto count = stream_.ReadSome(data_ + end_, kChunkSize);
    if (count < 0) ThrowIoError("Lesefehler auf der Standardeingabe", stream_.ErrorText());
    if (count == 0) {
        at_end_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(count);
    return true;
}

// The bytes from begin_ to end without a final "\r"; the next line starts at next.
std::string_view LineReader::TakeLine(std::size_t end, std::size_t next) {
    std::size_t length = end - begin_;
    // A long line is one that needs a buffer beyond the kept size.
    if (length + kChunkSize > kKeptCapacity) {
        short_bytes_since_long_ = 0;
    } else {
        short_bytes_since_long_ += next - begin_;
    }
    if (length > 0 && data_[begin_ + length - 1] == '\r') --length;
    const std::string_view line(data_ + begin_, length);
    begin_ = scanned_ = next;
    return line;
}

bool LineReader::Next(std::string_view& line) {
    GiveBackWhenUnused();
    for (;;) {
        const auto* newline = static_cast<const char*>(std::memchr(data_ + scanned_, '\n', end_ - scanned_));
        if (newline != nullptr) {
            const auto at = static_cast<std::size_t>(newline - data_);
            line = TakeLine(at, at + 1);
            return true;
        }
        scanned_ = end_;
        if (!ReadMore()) {
            if (begin_ == end_) return false;
            line = TakeLine(end_, end_);
            return true;
        }
    }
}

}  // namespace batch
