// The output buffer of a device context: collects printer bytes and hands them to the spooler
// in large blocks, carries the failure bit that stops a job's output, and copies what it sends
// to the print-code capture file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vem::platform {
class Printer;
class File;
}  // namespace vem::platform

namespace vem {

// Bytes held before the spooler is called; no single spooler write is larger.
inline constexpr std::size_t kOutputBufferSize = 327680;
// Slack behind the buffer's end, kept from the original allocation size.
inline constexpr std::size_t kOutputBufferSpare = 16;
// Bit 31 of the device context's statusFlags: output failed or job cancelled.
inline constexpr uint32_t kStatusOutputFailed = 0x80000000u;

class OutputBuffer {
  public:
    // `spooler` receives every flushed block and must outlive the buffer. `languageIndex`
    // decides whether flushed bytes are copied to the capture file (never for VML, whose
    // capture copy is made from its records instead). Throws std::bad_alloc.
    OutputBuffer(platform::Printer& spooler, uint32_t languageIndex);
    // The same, but nothing when the storage cannot be had.
    static std::unique_ptr<OutputBuffer> create(platform::Printer& spooler,
                                                uint32_t languageIndex) noexcept;

    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Appends `count` bytes, flushing whenever the buffer is full. Returns `count`, or -1 once
    // the failure bit is set (bytes taken before a failing flush are lost with the job).
    std::ptrdiff_t writeBytes(const void* bytes, std::size_t count) {
        // The writers send many short commands; those that fit need no flush and no loop.
        if (count <= kOutputBufferSize - held_ && !failed()) {
            if (count > 0) std::memcpy(storage_.get() + held_, bytes, count);
            held_ += count;
            return static_cast<std::ptrdiff_t>(count);
        }
        return writeBytesFlushing(bytes, count);
    }
    // Sends everything held to the spooler; true when the buffer is empty afterwards.
    bool flushOutput();
    // Drops what is held without sending it (the start of a document).
    void clear() { held_ = 0; }

    // The capture file of the current document, or nullptr; the caller keeps it open while set.
    void setCaptureFile(platform::File* file) { capture_ = file; }
    // Appends bytes to the capture file when one is open (used for the VML records); a failed
    // copy changes nothing.
    void copyToCapture(const void* bytes, std::size_t count);

    // A cancelled job or a failed write: nothing more is written for the buffer's life.
    void markFailed() { statusFlags_ |= kStatusOutputFailed; }
    bool failed() const { return (statusFlags_ & kStatusOutputFailed) != 0; }
    uint32_t statusFlags() const { return statusFlags_; }

    std::size_t held() const { return held_; }
    const uint8_t* data() const { return storage_.get(); }

  private:
    std::ptrdiff_t writeBytesFlushing(const void* bytes, std::size_t count);

    platform::Printer& spooler_;
    platform::File* capture_ = nullptr;
    std::unique_ptr<uint8_t[]> storage_;
    std::size_t held_ = 0;
    uint32_t statusFlags_ = 0;
    uint32_t languageIndex_;
};

}  // namespace vem
