// PNG, JPEG and GIF on Windows through the Windows Imaging Component, which is part of the
// system, kept up with it, and usable inside print-system processes. The first frame is converted
// to 32-bit BGRA and laid over white paper row by row into the asked layout.
#include <wincodec.h>
#include <windows.h>

#include <cstdio>

#include "pictures/picture_readers.h"

namespace vem::pictures {

namespace {

constexpr const char* kPlace = "readWithSystemCodec";

// COM for this thread, unless the caller (the print system, an application) has set it up
// already in another apartment, in which case theirs serves.
class ComScope {
  public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT result_;
};

// An owned interface pointer.
template <typename T>
class Com {
  public:
    Com() = default;
    ~Com() {
        if (p_) p_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    T** out() { return &p_; }

  private:
    T* p_ = nullptr;
};

Status failed(HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    // The decoders read the stream as they go; running out of it is a cut-off file.
    if (hr == WINCODEC_ERR_STREAMREAD || hr == HRESULT_FROM_WIN32(ERROR_HANDLE_EOF) ||
        hr == WINCODEC_ERR_STREAMNOTAVAILABLE) {
        return truncatedPicture(kPlace);
    }
    if (hr == E_OUTOFMEMORY) return noMemoryForPicture(kPlace);
    return damagedPicture(kPlace, code);
}

// BGRA over white, into the picture's layout.
void storeRow(const uint8_t* bgra, DecodedPicture& picture, uint8_t* row) {
    for (uint32_t x = 0; x < picture.width; ++x, bgra += 4) {
        const unsigned a = bgra[3], paper = 255 * (255 - a);
        const auto over = [&](uint8_t v) { return uint8_t((v * a + paper + 127) / 255); };
        putPixel(picture, row, x, over(bgra[2]), over(bgra[1]), over(bgra[0]));
    }
}

}  // namespace

Status readWithSystemCodec(std::span<const uint8_t> bytes, const ReadRequest& request,
                           DecodedPicture& picture) {
    if (Status s = checkContainer(bytes, request, picture); !s.ok() || request.headerOnly) {
        return s;
    }
    ComScope com;
    if (!com.usable()) return Status::failure(platform::kErrorInvalidFunction, kPlace, "no COM");
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()));
    if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.out());
    // The stream only reads the bytes; the files are far below 4 GB by the callers' limits.
    if (SUCCEEDED(hr)) {
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    }
    if (SUCCEEDED(hr)) {
        hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out());
    }
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.out());
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (FAILED(hr)) return failed(hr);
    if (Status s = acceptSize(width, height, request, picture, kPlace); !s.ok()) return s;

    Com<IWICFormatConverter> converter;
    hr = factory->CreateFormatConverter(converter.out());
    if (SUCCEEDED(hr)) {
        hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    }
    if (FAILED(hr)) return failed(hr);
    if (Status s = allocatePixels(request, picture, kPlace); !s.ok()) return s;
    std::vector<uint8_t> bgra;
    try {
        bgra.resize(4 * std::size_t(width));
    } catch (const std::bad_alloc&) {
        return noMemoryForPicture(kPlace);
    }
    for (uint32_t y = 0; y < picture.height; ++y) {
        const WICRect rect{0, INT(y), INT(width), 1};
        hr = converter->CopyPixels(&rect, UINT(bgra.size()), UINT(bgra.size()), bgra.data());
        if (FAILED(hr)) return failed(hr);
        storeRow(bgra.data(), picture, pixelRow(picture, y));
    }
    return {};
}

}  // namespace vem::pictures
