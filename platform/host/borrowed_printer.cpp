// On Linux the handle the host engine gives the driver is the address of its open Printer.
#include "platform/printer.h"

namespace vem::platform {

namespace {

class BorrowedPrinter final : public Printer {
public:
    explicit BorrowedPrinter(Printer* owner) : owner_(owner) {}

    uint32_t getData(std::u16string_view valueName, uint32_t* type, void* buffer, uint32_t size,
                     uint32_t* needed) override {
        return owner_->getData(valueName, type, buffer, size, needed);
    }
    uint32_t setData(std::u16string_view valueName, uint32_t type, const void* data,
                     uint32_t size) override {
        return owner_->setData(valueName, type, data, size);
    }
    uint32_t deleteData(std::u16string_view valueName) override {
        return owner_->deleteData(valueName);
    }
    std::optional<DriverInfo> driverInfo() override { return owner_->driverInfo(); }
    std::optional<PrinterInfo> printerInfo() override { return owner_->printerInfo(); }
    uint32_t startDoc(std::u16string_view documentName, std::u16string_view dataType) override {
        return owner_->startDoc(documentName, dataType);
    }
    bool startPage() override { return owner_->startPage(); }
    bool write(const void* data, uint32_t size, uint32_t* written) override {
        return owner_->write(data, size, written);
    }
    bool endPage() override { return owner_->endPage(); }
    bool endDoc() override { return owner_->endDoc(); }
    void* handle() const override { return owner_; }

private:
    Printer* owner_;
};

}  // namespace

std::unique_ptr<Printer> borrowPrinter(void* handle) {
    if (!handle) return nullptr;
    return std::make_unique<BorrowedPrinter>(static_cast<Printer*>(handle));
}

}  // namespace vem::platform
