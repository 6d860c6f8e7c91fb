/*
 * Collects output in one buffer and hands it to the descriptor when room runs out or a flush is
 * asked for. The first used_ bytes are pending; they leave only through a flush, so the owner has
 * to flush before destroying the writer.
 */
#include "tools/output_writer.h"

#include <unistd.h>

#include <cstring>

#include "tools/escape_controls.h"
#include "tools/io_error.h"

namespace batch {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

OutputWriter::OutputWriter(int fd) : stream_(fd), buffer_(kBufferSize) {}

void OutputWriter::Write(std::string_view text) {
    // Flushing before the size test keeps the order: earlier bytes leave before a large text that
    // bypasses the buffer. With 60000 bytes pending, 5536 are free, so a text of 10000 flushes
    // first and is then buffered.
    if (text.size() > buffer_.size() - used_) Flush();
    if (text.size() >= buffer_.size()) {
        WriteAll(text);
        return;
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

char* OutputWriter::Reserve(std::size_t size) {
    if (size > buffer_.size() - used_) Flush();
    // Valid for writing only until the next Write or flush, so Commit has to come before either.
    return buffer_.data() + used_;
}

void OutputWriter::WriteInput(std::string_view bytes) {
    if (stream_.IsTerminal()) {
        EscapeControls(bytes, [this](std::string_view piece) { Write(piece); });
    } else {
        Write(bytes);
    }
}

void OutputWriter::Flush() {
    if (used_ == 0) return;
    // Emptied first, so that a failed flush is not retried with the same bytes.
    const std::size_t pending = used_;
    used_ = 0;
    WriteAll(std::string_view(buffer_.data(), pending));
}

void OutputWriter::FlushQuietly() noexcept {
    const std::size_t pending = used_;
    used_ = 0;
    TryWriteAll(std::string_view(buffer_.data(), pending));
}

bool OutputWriter::TryWriteAll(std::string_view text) noexcept {
    while (!text.empty()) {
        const auto count = stream_.WriteSome(text.data(), text.size());
        if (count < 0) return false;
        // A write may take less than offered: after 4096 of 10000 bytes the loop offers the
        // remaining 5904.
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

void OutputWriter::WriteAll(std::string_view text) {
    if (!TryWriteAll(text)) {
        ThrowIoError(stream_.Fd() == STDERR_FILENO ? "Schreibfehler auf der Standardfehlerausgabe"
                                                   : "Schreibfehler auf der Standardausgabe",
                     stream_.ErrorText());
    }
}

}  // namespace batch
