// A Printer that forwards every call to another one it does not own.
#include "platform/printer.h"

namespace vem::platform {

namespace {

// The forwarder holds only a reference, so the target must outlive it. Destroying the forwarder
// neither closes nor frees the target.
class ForwardingPrinter final : public Printer {
  public:
    explicit ForwardingPrinter(Printer& target) : target_(target) {}

    // The return code and the values written through type and needed come straight from the
    // target.
    uint32_t getData(std::u16string_view valueName, uint32_t* type, void* buffer, uint32_t size,
                     uint32_t* needed) override {
        return target_.getData(valueName, type, buffer, size, needed);
    }
    uint32_t setData(std::u16string_view valueName, uint32_t type, const void* data,
                     uint32_t size) override {
        return target_.setData(valueName, type, data, size);
    }
    uint32_t deleteData(std::u16string_view valueName) override {
        return target_.deleteData(valueName);
    }
    std::optional<DriverInfo> driverInfo() override { return target_.driverInfo(); }
    std::optional<PrinterInfo> printerInfo() override { return target_.printerInfo(); }
    uint32_t startDoc(std::u16string_view documentName, std::u16string_view dataType) override {
        return target_.startDoc(documentName, dataType);
    }
    bool startPage() override { return target_.startPage(); }
    bool write(const void* data, uint32_t size, uint32_t* written) override {
        return target_.write(data, size, written);
    }
    bool endPage() override { return target_.endPage(); }
    bool endDoc() override { return target_.endDoc(); }
    // The handle passes through, so callers see the target's handle and not one of the wrapper's.
    void* handle() const override { return target_.handle(); }

  private:
    Printer& target_;
};

}  // namespace

// The caller owns the returned wrapper but never the target; borrowPrinter relies on this to hand
// out a Printer it must not delete.
std::unique_ptr<Printer> forwardTo(Printer& target) {
    return std::make_unique<ForwardingPrinter>(target);
}

}  // namespace vem::platform
