// Output buffer: collects printer bytes and writes them to the spooler in large blocks.
#include "render/output/output_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/files.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "settings/devmode.h"

namespace vem {

// The trailing "()" zero-fills all kOutputBufferSize + kOutputBufferSpare bytes; a failed
// allocation throws std::bad_alloc out of the constructor, which create turns into nullptr.
OutputBuffer::OutputBuffer(platform::Printer& spooler, uint32_t languageIndex)
    : spooler_(spooler),
      storage_(new uint8_t[kOutputBufferSize + kOutputBufferSpare]()),
      languageIndex_(languageIndex) {}

std::unique_ptr<OutputBuffer> OutputBuffer::create(platform::Printer& spooler,
                                                   uint32_t languageIndex) noexcept {
    try {
        return std::make_unique<OutputBuffer>(spooler, languageIndex);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The slow path of writeBytes, taken when the bytes do not fit or the job has already failed. For
// example, with held_ 327000 and count 1000, the first pass copies 680 bytes to fill the buffer,
// and the second pass flushes it and copies the other 320.
std::ptrdiff_t OutputBuffer::writeBytesFlushing(const void* bytes, std::size_t count) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    std::size_t left = count;
    while (left > 0) {
        if (failed()) return -1;
        // A flush happens only once the buffer is full, so a last partial block stays held for a
        // later flushOutput.
        if (held_ >= kOutputBufferSize && !flushOutput()) return -1;
        const std::size_t n = std::min(left, kOutputBufferSize - held_);
        std::memcpy(storage_.get() + held_, from, n);
        held_ += n;
        from += n;
        left -= n;
    }
    // With count 0 the loop does not run, so this still reports a failure bit set earlier.
    return failed() ? -1 : static_cast<std::ptrdiff_t>(count);
}

bool OutputBuffer::flushOutput() {
    if (failed()) return false;
    if (held_ == 0) return true;
    if (held_ > kOutputBufferSize) {
        // Only a corrupted count can get here; refuse to send anything past the storage.
        held_ = kOutputBufferSize;
        markFailed();
        return false;
    }
    uint32_t written = 0;
    const auto size = static_cast<uint32_t>(held_);
    // A short write counts as a failure. held_ is left as it was, but the failure bit stops every
    // later write and flush.
    if (!spooler_.write(storage_.get(), size, &written) || written != size) {
        platform::traceAnsi("OutputBuffer: WritePrinter failed or wrote short\r\n");
        markFailed();
        return false;
    }
    // The capture copy is made only after the spooler has taken the whole block, so it holds what
    // was sent.
    if (languageIndex_ != kLanguageVml) copyToCapture(storage_.get(), held_);
    held_ = 0;
    return true;
}

void OutputBuffer::copyToCapture(const void* bytes, std::size_t count) {
    // The result of the capture write is ignored, so a failed copy leaves the job's output
    // unaffected.
    if (capture_ && capture_->isOpen() && count > 0) capture_->write(bytes, count);
}

}  // namespace vem
