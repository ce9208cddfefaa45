// vemprinterapp: an IPP printer on the network for each printer the driver knows. Documents that
// arrive (PDF, PNG, JPEG, PWG and Apple raster) are printed by vemprint's engine, inside the
// server, through the driver on a host print system of the application's own, so a job gives the
// bytes vemprint gives for the same page and settings; the printer's own data passes through
// unchanged.
#include <pappl/pappl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/descriptor.h"
#include "printerapp/driver_models.h"
#include "printerapp/engine_job.h"
#include "printerapp/file_device.h"
#include "printerapp/job_media.h"
#include "printerapp/raster_picture.h"
#include "printerapp/status_wait.h"
#include "settings/devmode.h"
#include "settings/field_info.h"
#include "tools/vemprint/huge_pages.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "vemprinterapp";

using vem::printerapp::DriverModel;
using vem::printerapp::Language;

// One driver for each model of the database, loaded before the framework asks for them.
std::vector<DriverModel> gModels;

// The driver's own choices as vendor attributes: the IPP name and the settings field it sets.
// The range offered is the field's own, the one vemprint's --set takes, so a value the printer
// offers is never one the engine refuses.
struct VendorOption {
    const char* ipp;
    const char* field;
};

constexpr std::array kVendorOptions = {
    VendorOption{"dither-method", "ditherMethod"},
    VendorOption{"contrast", "caContrast"},
    VendorOption{"brightness", "caBrightness"},
    VendorOption{"cutter", "cutter"},
    VendorOption{"cash-drawer", "cashDrawer"},
    VendorOption{"buzzer", "alarm"},
    VendorOption{"top-logo", "topLogoId"},
    VendorOption{"bottom-logo", "bottomLogoId"},
    VendorOption{"paper-saving", "paperSaving"},
    VendorOption{"feed-before", "feedBeforeDistance"},
    VendorOption{"feed-after", "feedAfterDistance"},
};

// A vendor option's settings field; nothing for a field that is unknown or takes no range of
// numbers (a text).
const vem::FieldInfo* vendorField(const VendorOption& v) {
    const vem::FieldInfo* info = vem::findFieldInfo(v.field);
    return info && info->min < info->max ? info : nullptr;
}

// An IPP integer holds 32 bits; wider record ranges are offered as far as it reaches.
int ippInteger(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Switches of the record's option flags as vendor attributes: 1 sets the bit, 0 clears it.
struct FlagOption {
    const char* ipp;
    uint32_t bit;
};

constexpr std::array kFlagOptions = {
    FlagOption{"mirror", vem::kOptionMirror},
    FlagOption{"negative", vem::kOptionNegative},
};

struct Paths {
    fs::path data;       // state file, spool folder, host print system
    fs::path vemspool;   // the host print system's tool
    fs::path library;    // the rendering library
    fs::path uiLibrary;  // the interface library: it gives a new printer its paper stocks
    fs::path dataFile;   // the device data file
};

Paths gPaths;
std::mutex gSetupLock;  // one printer set up in the host print system at a time

fs::path envPath(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path(fallback);
}

fs::path dataFolder() {
    if (const char* v = std::getenv("VEM_PRINTERAPP_DATA"); v && *v) return v;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / kName;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".local/share" / kName;
}

const DriverModel* findModel(const char* driver) {
    for (const DriverModel& m : gModels) {
        if (driver && m.driver == driver) return &m;
    }
    return nullptr;
}

// Runs a program without a shell; its standard error goes to `errors`. The exit status, or -1.
int runProgram(const std::vector<std::string>& args, const fs::path& errors) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int out = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            if (out > 2) close(out);  // the program gets the file as its output only
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string lastLine(const fs::path& file) {
    std::string text, line;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        char buf[1024];
        while (std::fgets(buf, sizeof buf, f)) {
            if (buf[0] != '\n' && buf[0] != '\r') line = buf;
        }
        std::fclose(f);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

fs::path vemRoot() {
    return gPaths.data / "vem";
}

// The host print system's printer for a PAPPL printer: its driver installed once, the printer
// added once with a port file of its own.
bool preparePrinter(pappl_job_t* job, const DriverModel& model, const std::string& printer,
                    const fs::path& port) {
    std::lock_guard<std::mutex> lock(gSetupLock);
    const fs::path marker = vemRoot() / ("printerapp-" + printer);
    if (fs::exists(marker)) return true;
    std::error_code ec;
    fs::create_directories(vemRoot(), ec);
    const fs::path log = gPaths.data / "setup.log";
    const std::string root = vemRoot().string();
    const fs::path driverMarker = vemRoot() / ("printerapp-driver-" + model.driver);
    if (!fs::exists(driverMarker)) {
        if (runProgram(
                {gPaths.vemspool, "--root", root, "install-driver", model.vemDriver, "--driver",
                 gPaths.library, "--data", gPaths.dataFile, "--config", gPaths.uiLibrary},
                log) != 0) {
            papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Unable to install the driver: %s",
                        lastLine(log).c_str());
            return false;
        }
        std::fclose(std::fopen(driverMarker.c_str(), "w"));
    }
    if (runProgram({gPaths.vemspool, "--root", root, "add-printer", printer, "--driver",
                    model.vemDriver, "--port", port.string()},
                   log) != 0) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Unable to add the printer: %s",
                    lastLine(log).c_str());
        return false;
    }
    std::fclose(std::fopen(marker.c_str(), "w"));
    return true;
}

bool copyToDevice(pappl_job_t* job, const fs::path& file, pappl_device_t* device) {
    const vem::platform::host::Descriptor fd(open(file.c_str(), O_RDONLY));
    if (!fd.isOpen()) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "Unable to open %s: %s", file.c_str(),
                    std::strerror(errno));
        return false;
    }
    char buf[65536];
    ssize_t n;
    while ((n = read(fd.get(), buf, sizeof buf)) > 0) {
        if (papplDeviceWrite(device, buf, static_cast<size_t>(n)) < 0) return false;
    }
    return n == 0;
}

// A vendor attribute of the job, else the printer's default for it (as the web interface sets
// it); nothing when neither has one.
std::optional<int> vendorValue(pappl_job_t* job, pappl_pr_options_t* options, ipp_t* defaults,
                               const char* ipp) {
    if (const char* value = cupsGetOption(ipp, options->num_vendor, options->vendor)) {
        return std::atoi(value);
    }
    if (ipp_attribute_t* attr = papplJobGetAttribute(job, ipp)) return ippGetInteger(attr, 0);
    const std::string name = std::string(ipp) + "-default";
    if (ipp_attribute_t* attr = ippFindAttribute(defaults, name.c_str(), IPP_TAG_INTEGER)) {
        return ippGetInteger(attr, 0);
    }
    return std::nullopt;
}

// orientation-requested as the record's orientation, the reverse ones with a half turn.
void addOrientation(ipp_orient_t orientation, vem::printerapp::EngineJob& engineJob) {
    switch (orientation) {
        case IPP_ORIENT_PORTRAIT:
        case IPP_ORIENT_REVERSE_PORTRAIT:
            engineJob.settings.push_back("dmOrientation=1");
            break;
        case IPP_ORIENT_LANDSCAPE:
        case IPP_ORIENT_REVERSE_LANDSCAPE:
            engineJob.settings.push_back("dmOrientation=2");
            break;
        default:
            return;
    }
    const bool reverse =
        orientation == IPP_ORIENT_REVERSE_PORTRAIT || orientation == IPP_ORIENT_REVERSE_LANDSCAPE;
    (reverse ? engineJob.setOptionFlags : engineJob.clearOptionFlags) |= vem::kOptionHalfTurn;
}

// The job's settings as vemprint's --set takes them: its media, darkness and speed, and the
// vendor attributes the job (or the printer's defaults) gives. False, with `error` set, when a
// value is out of the model's range.
bool jobSettings(pappl_job_t* job, const DriverModel& model, bool raster,
                 vem::printerapp::EngineJob& engineJob, std::string& error) {
    std::vector<std::string>& settings = engineJob.settings;
    pappl_pr_options_t* options = papplJobCreatePrintOptions(job, 1, false);
    if (!options) {
        error = "out of memory";
        return false;
    }
    vem::printerapp::JobMedia media;
    media.sizeName = options->media.size_name;
    media.widthHundredths = options->media.size_width;
    media.lengthHundredths = options->media.size_length;
    // Without a paper of its own a job prints on the printer's default paper as vemprint does,
    // long receipts in one piece.
    media.requested = papplJobGetAttribute(job, "media") ||
                      papplJobGetAttribute(job, "media-col") || model.media.empty() ||
                      media.sizeName != model.media.front().pwgName;
    media.darkness = options->print_darkness;
    media.speedHundredths = options->print_speed;
    bool ok = vem::printerapp::mediaSettings(model, media, settings, error);
    ipp_t* defaults = papplPrinterGetDriverAttributes(papplJobGetPrinter(job));
    for (const VendorOption& v : kVendorOptions) {
        if (const auto value = vendorValue(job, options, defaults, v.ipp)) {
            settings.push_back(std::string(v.field) + "=" + std::to_string(*value));
        }
    }
    for (const FlagOption& f : kFlagOptions) {
        if (const auto value = vendorValue(job, options, defaults, f.ipp)) {
            (*value ? engineJob.setOptionFlags : engineJob.clearOptionFlags) |= f.bit;
        }
    }
    ippDelete(defaults);
    // A raster page arrives turned as the client wanted it; other documents are turned here.
    if (!raster) addOrientation(options->orientation_requested, engineJob);
    papplJobDeletePrintOptions(options);
    return ok;
}

bool engineCancelled(void* job) {
    return papplJobIsCanceled(static_cast<pappl_job_t*>(job));
}

// Prints the documents through the driver on the job's printer, as one job, and sends the bytes
// to the device.
bool printThroughDriver(pappl_job_t* job, const std::vector<fs::path>& documents, bool raster,
                        pappl_device_t* device) {
    pappl_printer_t* printer = papplJobGetPrinter(job);
    const DriverModel* model = findModel(papplPrinterGetDriverName(printer));
    if (!model) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The printer's driver is unknown.");
        return false;
    }
    const std::string name = "printer-" + std::to_string(papplPrinterGetID(printer));
    const fs::path port = vemRoot() / (name + ".prn");
    if (!preparePrinter(job, *model, name, port)) return false;
    vem::printerapp::EngineJob engineJob;
    std::string error;
    if (!jobSettings(job, *model, raster, engineJob, error)) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The job cannot be printed: %s.", error.c_str());
        papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_UNPRINTABLE_ERROR, PAPPL_JREASON_NONE);
        return false;
    }
    for (const std::string& setting : engineJob.settings) {
        papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Setting %s", setting.c_str());
    }
    engineJob.root = vemRoot();
    engineJob.printer = name;
    engineJob.title = papplJobGetName(job) ? papplJobGetName(job) : "job";
    engineJob.documents = documents;
    engineJob.cancelled = engineCancelled;
    engineJob.context = job;
    std::error_code ec;
    fs::remove(port, ec);
    if (!vem::printerapp::printWithEngine(engineJob, error)) {
        papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The job cannot be printed: %s", error.c_str());
        papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR, PAPPL_JREASON_NONE);
        return false;
    }
    return vem::printerapp::waitUntilReady(job, device, model->language) &&
           copyToDevice(job, port, device);
}

// The documents the engine reads as they are.
bool documentFilter(pappl_job_t* job, pappl_device_t* device, void*) {
    return printThroughDriver(job, {papplJobGetFilename(job)}, false, device);
}

// Raster documents arrive line by line: each page becomes a picture the engine reads, and the
// pictures are printed as one job when the document ends.
struct RasterJob {
    vem::printerapp::RasterPicture page;
    std::vector<fs::path> pictures;
    bool failed = false;
};

void removePictures(RasterJob& r) {
    std::error_code ec;
    for (const fs::path& p : r.pictures) fs::remove(p, ec);
}

bool rasterFailed(pappl_job_t* job, RasterJob& r, const std::string& why) {
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The raster document is unusable: %s", why.c_str());
    papplJobSetReasons(job, PAPPL_JREASON_DOCUMENT_FORMAT_ERROR, PAPPL_JREASON_NONE);
    r.failed = true;
    return false;
}

bool rasterStartJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
    papplJobSetData(job, new RasterJob);
    return true;
}

bool rasterStartPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*,
                     unsigned page) {
    auto* r = static_cast<RasterJob*>(papplJobGetData(job));
    if (!r || r->failed) return false;
    // A raster document streams in without a file of its own.
    r->pictures.push_back(
        gPaths.data / "spool" /
        ("raster-" + std::to_string(papplJobGetID(job)) + "-" + std::to_string(page) + ".png"));
    std::string error;
    if (!r->page.start(options->header, r->pictures.back(), error)) {
        return rasterFailed(job, *r, error);
    }
    return true;
}

bool rasterWriteLine(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned,
                     const unsigned char* line) {
    auto* r = static_cast<RasterJob*>(papplJobGetData(job));
    return r && !r->failed && r->page.writeLine(line);
}

bool rasterEndPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned) {
    auto* r = static_cast<RasterJob*>(papplJobGetData(job));
    if (!r || r->failed) return false;
    std::string error;
    return r->page.finish(error) || rasterFailed(job, *r, error);
}

bool rasterEndJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) {
    std::unique_ptr<RasterJob> r(static_cast<RasterJob*>(papplJobGetData(job)));
    papplJobSetData(job, nullptr);
    if (!r) return false;
    const bool ok =
        !r->failed && !r->pictures.empty() && printThroughDriver(job, r->pictures, true, device);
    removePictures(*r);
    return ok;
}

bool printRaw(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) {
    const DriverModel* model = findModel(papplPrinterGetDriverName(papplJobGetPrinter(job)));
    return (!model || vem::printerapp::waitUntilReady(job, device, model->language)) &&
           copyToDevice(job, papplJobGetFilename(job), device);
}

// The IPP media-col of one of the model's papers.
pappl_media_col_t mediaCol(const vem::printerapp::ModelMedia& m, const char* source) {
    pappl_media_col_t col{};
    std::snprintf(col.size_name, sizeof col.size_name, "%s", m.pwgName.c_str());
    col.size_width = m.widthHundredths;
    col.size_length = m.lengthHundredths;
    std::snprintf(col.source, sizeof col.source, "%s", source);
    const bool continuous = (m.stockFlags & (vem::kStockContinuous | vem::kStockUnfixedContinuous));
    std::snprintf(col.type, sizeof col.type, "%s", continuous ? "continuous" : "labels");
    col.tracking = (m.stockFlags & vem::kStockBlackMarkLabel) ? PAPPL_MEDIA_TRACKING_MARK
                   : continuous                               ? PAPPL_MEDIA_TRACKING_CONTINUOUS
                                                              : PAPPL_MEDIA_TRACKING_GAP;
    return col;
}

bool driverCallback(pappl_system_t*, const char* driverName, const char*, const char*,
                    pappl_pr_driver_data_t* d, ipp_t** attrs, void*) {
    const DriverModel* model = findModel(driverName);
    if (!model) return false;
    d->printfile_cb = printRaw;
    d->rendjob_cb = rasterEndJob;
    d->rendpage_cb = rasterEndPage;
    d->rstartjob_cb = rasterStartJob;
    d->rstartpage_cb = rasterStartPage;
    d->rwriteline_cb = rasterWriteLine;
    d->format = vem::printerapp::rawFormat(model->language);
    std::snprintf(d->make_and_model, sizeof d->make_and_model, "%s", model->vemDriver.c_str());
    d->kind = model->language == Language::EscPos ? PAPPL_KIND_RECEIPT : PAPPL_KIND_LABEL;
    d->ppm = 10;
    d->color_supported = PAPPL_COLOR_MODE_MONOCHROME;
    d->color_default = PAPPL_COLOR_MODE_MONOCHROME;
    d->raster_types = PAPPL_PWG_RASTER_TYPE_SGRAY_8;
    const int dpi = model->data.rasterDpiX;
    d->num_resolution = 1;
    d->x_resolution[0] = d->y_resolution[0] = dpi;
    d->x_default = d->y_default = dpi;
    d->sides_supported = PAPPL_SIDES_ONE_SIDED;
    d->sides_default = PAPPL_SIDES_ONE_SIDED;
    d->left_right = d->bottom_top = 0;

    // The model's papers, then the custom size range; the first paper is the printer's own
    // default paper.
    d->num_source = 1;
    d->source[0] = model->language == Language::EscPos ? "main-roll" : "main";
    d->num_media = 0;
    d->num_type = 0;
    for (const auto& m : model->media) {
        if (d->num_media >= PAPPL_MAX_MEDIA - 2) break;
        d->media[d->num_media++] = m.pwgName.c_str();
        const pappl_media_col_t col = mediaCol(m, d->source[0]);
        bool known = false;
        for (int t = 0; t < d->num_type; ++t) known |= std::strcmp(d->type[t], col.type) == 0;
        if (!known && d->num_type < PAPPL_MAX_TYPE) {
            d->type[d->num_type++] =
                std::strcmp(col.type, "continuous") == 0 ? "continuous" : "labels";
        }
    }
    d->media[d->num_media++] = model->customMin.c_str();
    d->media[d->num_media++] = model->customMax.c_str();
    if (!model->media.empty()) {
        d->media_default = mediaCol(model->media.front(), d->source[0]);
    } else {
        d->media_default = {};
        std::snprintf(d->media_default.size_name, sizeof d->media_default.size_name, "%s",
                      model->customMax.c_str());
    }
    d->media_ready[0] = d->media_default;
    const vem::printerapp::ModelRanges ranges = vem::printerapp::modelRanges(*model);
    d->darkness_supported = ranges.darknessLevels;
    d->darkness_default = 0;
    d->speed_supported[0] = ranges.speedMin;
    d->speed_supported[1] = ranges.speedMax;
    d->speed_default = 0;
    d->tracking_supported = static_cast<pappl_media_tracking_t>(
        PAPPL_MEDIA_TRACKING_CONTINUOUS | PAPPL_MEDIA_TRACKING_GAP | PAPPL_MEDIA_TRACKING_MARK);

    *attrs = ippNew();
    d->num_vendor = 0;
    // The defaults are the model's own settings, so a job that names none prints as vemprint
    // prints with the printer's defaults.
    auto addVendor = [&](const char* ipp, int min, int max, int64_t value) {
        d->vendor[d->num_vendor++] = ipp;
        ippAddRange(*attrs, IPP_TAG_PRINTER, (std::string(ipp) + "-supported").c_str(), min, max);
        ippAddInteger(*attrs, IPP_TAG_PRINTER, IPP_TAG_INTEGER,
                      (std::string(ipp) + "-default").c_str(),
                      static_cast<int>(std::clamp<int64_t>(value, min, max)));
    };
    for (const VendorOption& v : kVendorOptions) {
        const vem::FieldInfo& info = *vendorField(v);  // every one checked at start
        addVendor(v.ipp, ippInteger(info.min), ippInteger(info.max),
                  vem::printerapp::recordValue(model->defaults, v.field));
    }
    for (const FlagOption& f : kFlagOptions) {
        addVendor(f.ipp, 0, 1, (model->defaults.priv.optionFlags & f.bit) ? 1 : 0);
    }
    return true;
}

pappl_pr_driver_t* driverList() {
    static const std::vector<pappl_pr_driver_t> list = [] {
        std::vector<pappl_pr_driver_t> l;
        for (const DriverModel& m : gModels) {
            l.push_back({m.driver.c_str(), m.vemDriver.c_str(), nullptr, nullptr});
        }
        return l;
    }();
    return const_cast<pappl_pr_driver_t*>(list.data());
}

pappl_system_t* systemCallback(int numOptions, cups_option_t* options, void*) {
    // The server prints with the engine in process: its page buffers as vemprint has them.
    vem::print::prepareMemory();
    std::error_code ec;
    fs::create_directories(gPaths.data / "spool", ec);
    const char* value = cupsGetOption("server-port", numOptions, options);
    const int port = value ? std::atoi(value) : 0;
    const char* logFile = cupsGetOption("log-file", numOptions, options);
    const char* levelName = cupsGetOption("log-level", numOptions, options);
    pappl_loglevel_t level = PAPPL_LOGLEVEL_INFO;
    if (levelName && std::strcmp(levelName, "debug") == 0) level = PAPPL_LOGLEVEL_DEBUG;
    if (levelName && std::strcmp(levelName, "warn") == 0) level = PAPPL_LOGLEVEL_WARN;
    if (levelName && std::strcmp(levelName, "error") == 0) level = PAPPL_LOGLEVEL_ERROR;
    const std::string log = logFile ? logFile : (gPaths.data / "server.log").string();
    const char* dnssd = cupsGetOption("dns-sd", numOptions, options);
    const bool noDnssd = dnssd && std::strcmp(dnssd, "off") == 0;
    pappl_system_t* system = papplSystemCreate(
        static_cast<pappl_soptions_t>(PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE |
                                      PAPPL_SOPTIONS_WEB_LOG | PAPPL_SOPTIONS_NO_TLS),
        kName, port, noDnssd ? nullptr : "_print,_universal", (gPaths.data / "spool").c_str(),
        log.c_str(), level, nullptr, false);
    if (!system) return nullptr;
    // Loopback only: other computers reach it through a print server or IPP sharing.
    papplSystemAddListeners(system, "localhost");
    papplSystemSetPrinterDrivers(system, static_cast<int>(gModels.size()), driverList(), nullptr,
                                 nullptr, driverCallback, nullptr);
    // Documents reach the driver from any of the languages' printers.
    for (const Language language :
         {Language::EscPos, Language::Tspl, Language::Zpl, Language::Vml}) {
        const char* raw = vem::printerapp::rawFormat(language);
        for (const char* format : {"application/pdf", "image/png", "image/jpeg"}) {
            papplSystemAddMIMEFilter(system, format, raw, documentFilter, nullptr);
        }
    }
    static std::string state;
    state = (gPaths.data / "state").string();
    papplSystemLoadState(system, state.c_str());
    papplSystemSetSaveCallback(system, reinterpret_cast<pappl_save_cb_t>(papplSystemSaveState),
                               const_cast<char*>(state.c_str()));
    papplSystemSetFooterHTML(system, "vem thermal printers");
    return system;
}

}  // namespace

int main(int argc, char* argv[]) {
    for (const VendorOption& v : kVendorOptions) {
        if (!vendorField(v)) {
            std::fprintf(stderr, "%s: the option %s names no settings field with a range: %s\n",
                         kName, v.ipp, v.field);
            return 1;
        }
    }
    gPaths.data = dataFolder();
    gPaths.vemspool = envPath("VEM_PRINTERAPP_VEMSPOOL", VEM_PRINTERAPP_VEMSPOOL);
    gPaths.library = envPath("VEM_PRINTERAPP_LIBRARY", VEM_PRINTERAPP_LIBRARY);
    gPaths.uiLibrary = envPath("VEM_PRINTERAPP_UI_LIBRARY", VEM_PRINTERAPP_UI_LIBRARY);
    gPaths.dataFile = envPath("VEM_PRINTERAPP_DATA_FILE", VEM_PRINTERAPP_DATA_FILE);
    // The framework adds its own schemes (usb, socket, ...) on its first look at the list, and
    // only when the list is empty: look once before adding ours, or they are never added.
    papplDeviceIsSupported("socket://localhost");
    vem::printerapp::addFileDevice();
    gModels = vem::printerapp::loadDriverModels();
    // The driver finds the host print system's folders through VEM_ROOT, as vemprint sets it.
    setenv("VEM_ROOT", vemRoot().c_str(), 1);
    return papplMainloop(argc, argv, "1.0", nullptr, static_cast<int>(gModels.size()), driverList(),
                         nullptr, driverCallback, nullptr, nullptr, systemCallback, nullptr,
                         nullptr);
}
