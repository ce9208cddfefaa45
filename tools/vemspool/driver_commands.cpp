// vemspool install-driver: copies a driver's files into the driver directory and registers it.
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "spooler/driver_library.h"
#include "spooler/driver_table.h"
#include "spooler/interface_library.h"
#include "spooler/private_path.h"
#include "tools/vemspool/commands.h"

namespace vem::spool {

namespace {

namespace fs = std::filesystem;
using platform::fromAnsi;
using platform::host::Status;

// Size of the buffer copyInto moves each file through, one chunk at a time.
constexpr std::size_t kChunkBytes = 65536;

// Turns a file's own error code and text into a failed Status, prefixed with what was being done.
Status copyFailure(const platform::File& file, const std::string& what) {
    return Status::failure(file.error(), "copyInto", "driver", what + ": " + file.errorText());
}

// Copies beside the destination and renames over it: a library that a running job has loaded
// keeps its old file, and a failed copy leaves the old file whole. The copy is made anew, for the
// user alone, so nothing planted under its name is written through.
Status copyInto(const fs::path& source, const fs::path& directory, std::u16string& bareName) {
    // Only the file name is kept, so every file lands directly in the driver directory whatever
    // folder it came from.
    const fs::path name = source.filename();
    // The temporary file sits in the destination directory, so the rename stays within one file
    // system: "drv.so" is first written as ".drv.so.copy".
    const fs::path temp = directory / ("." + name.string() + ".copy");
    std::error_code ec;
    // Directories and missing paths are refused as not-found before anything is opened or created.
    if (!fs::is_regular_file(source, ec)) {
        return Status::failure(platform::kErrorFileNotFound, __func__, "driver",
                               source.string() + " is not a file");
    }
    platform::File in = platform::File::openNative(source, platform::FileMode::Read);
    if (!in.isOpen()) return copyFailure(in, "cannot read " + source.string());
    platform::File out = platform::File::openNative(temp, platform::FileMode::WriteReplace);
    if (!out.isOpen()) return copyFailure(out, "cannot create " + temp.string());
    std::vector<uint8_t> chunk(kChunkBytes);
    Status s;
    for (;;) {
        const auto n = in.read(chunk.data(), chunk.size());
        // A failed read records the failure and ends the loop, and a read of zero bytes marks the
        // end of the file.
        if (!n) s = copyFailure(in, "cannot read " + source.string());
        if (!n || *n == 0) break;
        if (!out.write(chunk.data(), *n)) {
            s = copyFailure(out, "cannot write " + temp.string());
            break;
        }
    }
    // The close result is checked because a write can still fail on close; the earlier failure, if
    // any, is the one kept.
    if (!out.close() && s.ok()) s = copyFailure(out, "cannot write " + temp.string());
    // The rename happens only after a complete copy, so a partial copy never replaces the existing
    // file.
    if (s.ok()) fs::rename(temp, directory / name, ec);
    if (s.ok() && ec) {
        s = Status::failure(
            platform::kErrorAccessDenied, __func__, "driver",
            "cannot copy " + source.string() + " to " + directory.string() + ": " + ec.message());
    }
    // On any failure the temporary file is removed; ec is reused here and a failed removal is not
    // reported.
    if (!s.ok()) fs::remove(temp, ec);
    // bareName is set even on failure, but installDriver stops on a failed Status without using
    // it.
    bareName = fromAnsi(name.string());
    return s;
}

int installDriver(const Arguments& args, const fs::path& root) {
    // An unknown environment name is a usage error, reported before any store or folder is
    // created.
    const auto environment = platform::host::findEnvironment(fromAnsi(args.value("--environment")));
    if (!environment) return usageError("unknown environment " + args.value("--environment"));
    // --help-file is optional, and the other three are checked before the store is opened or
    // created.
    for (const char* required : {"--driver", "--data", "--config"}) {
        if (!args.has(required)) return usageError(std::string(required) + " is missing");
    }
    // Unlike the other commands, install-driver may create the store, so it can set up a print
    // system under an empty root.
    auto store = openStore(root, platform::host::StoreOpening::CreateIfMissing);
    if (!store) return kExitFailure;
    const fs::path directory = platform::host::driverDirectory(root, *environment);
    if (!platform::createDirectoriesNative(directory)) {
        return fail("cannot create the driver folder " + directory.string());
    }
    // The folder is created first and then checked by checkPrivateFolder; a failed check stops the
    // install before any file is copied.
    if (Status s = platform::host::checkPrivateFolder(directory); !s.ok()) return report(s);

    platform::DriverInfo driver;
    const auto name = nameArgument(args.positional[0], "the driver name");
    if (!name) return kExitFailure;
    driver.name = *name;
    driver.environment = environment->name;
    driver.defaultDataType = u"RAW";
    // Pairs each option with the field that receives the copied file's bare name, copied in this
    // order: driver, data, config, help.
    std::pair<const char*, std::u16string*> files[] = {{"--driver", &driver.driverPath},
                                                       {"--data", &driver.dataFile},
                                                       {"--config", &driver.configFile},
                                                       {"--help-file", &driver.helpFile}};
    for (auto& [option, field] : files) {
        if (!args.has(option)) continue;
        // The first failed copy ends the install, and files copied before it stay in the
        // directory.
        if (Status s = copyInto(args.value(option), directory, *field); !s.ok()) return report(s);
    }
    // The dependent files are the bare names of the config and data files, as copyInto set them.
    driver.dependentFiles = {driver.configFile, driver.dataFile};
    if (Status s = platform::host::registerDriverAndUpgrade(*store, driver); !s.ok()) {
        return report(s);
    }
    std::printf("driver %s installed for %s in %s\n", args.positional[0].c_str(),
                platform::toAnsi(environment->name).c_str(), directory.c_str());
    return kExitOk;
}

// Every install-driver option takes a value.
constexpr OptionSpec kInstallOptions[] = {{"--driver", true},
                                          {"--data", true},
                                          {"--config", true},
                                          {"--help-file", true},
                                          {"--environment", true}};

// Takes exactly one positional argument, the driver NAME.
constexpr Command kCommands[] = {
    {"install-driver",
     "NAME --driver FILE --data FILE --config FILE [--help-file FILE] [--environment ENV]",
     "Copies the rendering library (--driver), the device data file (--data), the interface\n"
     "library (--config) and the help file into the driver directory of the environment and\n"
     "registers them as driver NAME, replacing an earlier registration of that name.\n"
     "ENV is \"Windows x64\", \"Windows NT x86\" or\n"
     "\"Windows ARM64\" (default: this host's own); the files keep their names.",
     kInstallOptions, 1, 1, installDriver},
};

}  // namespace

// Gives the static table as a span; main joins it with the other command groups.
std::span<const Command> driverCommands() {
    return kCommands;
}

}  // namespace vem::spool
