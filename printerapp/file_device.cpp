// The prnfile device: a file, or a folder of files, in place of a printer.
#include "printerapp/file_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/descriptor.h"

namespace vem::printerapp {

namespace {

namespace fs = std::filesystem;

// When the URI's resource is an existing folder, each job gets a new file inside it. Any other
// path is opened with truncation, so each job replaces the previous job's bytes.
bool fileOpen(pappl_device_t* device, const char* uri, const char* name) {
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host,
                        sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
        papplDeviceError(device, "Bad file device URI '%s'.", uri);
        return false;
    }
    int fd = -1;
    if (fs::is_directory(resource)) {
        // A folder keeps every job: a new file for each, named by the job.
        std::string title = name ? name : "job";
        // Slashes, backslashes and control characters become "_", so the job name stays a single
        // file name inside the folder.
        for (char& c : title) {
            if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
        }
        // O_EXCL makes a taken name fail with EEXIST, so the counter moves on: when
        // "Receipt.1.prn" exists, "Receipt.2.prn" is tried next. Any other error ends the search,
        // and fd stays -1.
        for (int n = 1; fd < 0 && n < 100000; ++n) {
            const fs::path file = fs::path(resource) / (title + "." + std::to_string(n) + ".prn");
            fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST) break;
        }
    } else {
        fd = open(resource, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        papplDeviceError(device, "Unable to open '%s': %s", resource, std::strerror(errno));
        return false;
    }
    // The device data owns the descriptor from here on; fileClose deletes it.
    papplDeviceSetData(device, new platform::host::Descriptor(fd));
    return true;
}

void fileClose(pappl_device_t* device) {
    delete static_cast<platform::host::Descriptor*>(papplDeviceGetData(device));
}

// There is nothing to read back from a file: every read returns 0 bytes.
ssize_t fileRead(pappl_device_t*, void*, size_t) {
    return 0;
}

ssize_t fileWrite(pappl_device_t* device, const void* buffer, size_t bytes) {
    const int fd = static_cast<platform::host::Descriptor*>(papplDeviceGetData(device))->get();
    const char* p = static_cast<const char*>(buffer);
    size_t left = bytes;
    // write may take fewer bytes than asked for, so this loops until all are written and retries
    // on EINTR; the full count is returned only after every byte is written.
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            papplDeviceError(device, "Unable to write: %s", std::strerror(errno));
            return -1;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(bytes);
}

}  // namespace

void addFileDevice() {
    papplDeviceAddScheme(kFileScheme, PAPPL_DEVTYPE_CUSTOM_LOCAL, nullptr, fileOpen, fileClose,
                         fileRead, fileWrite, nullptr, nullptr);
}

}  // namespace vem::printerapp
