// Pictures read a block of rows at a time: binary PNM of byte samples, straight from the file.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "pictures/picture_readers.h"
#include "platform/files.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "PictureRows";

// What is read from the file at a time; a row longer than this is read whole.
constexpr std::size_t kBlockBytes = std::size_t(256) << 10;

// Enough of a file's start for the header of any picture made by a program; a header with
// longer comments is read the ordinary way.
constexpr std::size_t kHeadBytes = std::size_t(16) << 10;

}  // namespace

struct PictureRows::Reader {
    platform::File file;

    // Fills buffer[from, to) as far as the file goes; the count read, or nothing on failure.
    std::optional<std::size_t> fill(uint8_t* from, std::size_t size) {
        std::size_t got = 0;
        while (got < size) {
            const auto n = file.read(from + got, size - got);
            if (!n) return std::nullopt;
            if (*n == 0) break;
            got += *n;
        }
        return got;
    }
};

PictureRows::~PictureRows() = default;

std::unique_ptr<PictureRows> PictureRows::open(const std::filesystem::path& path,
                                               const PictureLimits& limits) {
    std::error_code ec;
    const uint64_t fileBytes = std::filesystem::file_size(path, ec);
    if (ec || fileBytes > limits.maxFileBytes) return nullptr;
    std::unique_ptr<PictureRows> rows(new PictureRows);
    rows->reader_ = std::make_unique<Reader>();
    rows->reader_->file = platform::File::openNative(path, platform::FileMode::Read);
    if (!rows->reader_->file.isOpen()) return nullptr;
    try {
        rows->buffer_.reset(new uint8_t[kHeadBytes]);
        rows->bufferSize_ = kHeadBytes;
        const auto head = rows->reader_->fill(rows->buffer_.get(), kHeadBytes);
        if (!head) return nullptr;
        const std::span<const uint8_t> start(rows->buffer_.get(), *head);
        if (detectFormat(start) != PictureFormat::Pnm) return nullptr;
        DecodedPicture picture;
        PnmLayout pnm;
        if (!readPnmHeader(start, {limits, PixelLayout::Rgb, true}, picture, pnm).ok()) {
            return nullptr;
        }
        if (pnm.kind.text || pnm.kind.bitmap || pnm.maxValue != 255 ||
            fileBytes < pnm.samplesAt + pnm.rowBytes * picture.height) {
            return nullptr;
        }
        rows->width_ = picture.width;
        rows->height_ = picture.height;
        rows->rowsLeft_ = picture.height;
        rows->channels_ = pnm.kind.channels;
        rows->rowBytes_ = std::size_t(pnm.rowBytes);
        rows->at_ = pnm.samplesAt;
        rows->end_ = *head;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return rows;
}

Status PictureRows::nextRow(const uint8_t*& row) {
    if (rowsLeft_ == 0) return truncatedPicture(kPlace);
    if (end_ - at_ < rowBytes_) {
        // The block grows from the header's size to its own only once rows are read, so that
        // opening a picture to check it costs no more than its header.
        const std::size_t kept = end_ - at_;
        const std::size_t size = std::max(kBlockBytes, rowBytes_);
        if (bufferSize_ < size) {
            std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size]);
            if (!grown) return noMemoryForPicture(kPlace);
            std::memcpy(grown.get(), buffer_.get() + at_, kept);
            buffer_ = std::move(grown);
            bufferSize_ = size;
        } else {
            std::memmove(buffer_.get(), buffer_.get() + at_, kept);
        }
        const auto got = reader_->fill(buffer_.get() + kept, bufferSize_ - kept);
        at_ = 0;
        end_ = kept + got.value_or(0);
        if (end_ < rowBytes_) return truncatedPicture(kPlace);
    }
    row = buffer_.get() + at_;
    at_ += rowBytes_;
    --rowsLeft_;
    return {};
}

Status PictureRows::read(uint32_t count, uint32_t firstColumn, uint32_t columns, PixelLayout layout,
                         uint8_t* out, std::ptrdiff_t stride) {
    if (uint64_t(firstColumn) + columns > width_) {
        return Status::failure(platform::kErrorInvalidParameter, kPlace,
                               "the columns are outside the picture");
    }
    for (uint32_t y = 0; y < count; ++y, out += stride) {
        const uint8_t* row = nullptr;
        if (Status s = nextRow(row); !s.ok()) return s;
        convertBytes(row + std::size_t(firstColumn) * channels_, channels_, columns, layout, out);
    }
    return {};
}

Status PictureRows::skip(uint32_t count) {
    const uint8_t* row = nullptr;
    for (uint32_t y = 0; y < count; ++y) {
        if (Status s = nextRow(row); !s.ok()) return s;
    }
    return {};
}

Status decodePictureFile(const std::filesystem::path& path, const PictureLimits& limits,
                         PixelLayout layout, DecodedPicture& picture) {
    picture = DecodedPicture{};
    if (const auto rows = PictureRows::open(path, limits)) {
        picture.width = rows->width();
        picture.height = rows->height();
        const ReadRequest request{limits, layout, false};
        if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
        Status s = rows->read(picture.height, 0, picture.width, layout, picture.pixels.data(),
                              std::ptrdiff_t(picture.rowBytes()));
        if (!s.ok()) picture = DecodedPicture{};
        return s;
    }
    std::vector<uint8_t> bytes;
    if (Status s = readPictureFile(path, limits, bytes); !s.ok()) return s;
    return decodePicture(bytes, limits, layout, picture);
}

}  // namespace vem::pictures
