// Ownership and permission checks of the folders and files the print system trusts.
#include "spooler/private_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vem::platform::host {

namespace fs = std::filesystem;

namespace {

enum class Kind { Folder, File };

Status unsafe(const char* place, const fs::path& path, const std::string& why) {
    return Status::failure(kErrorAccessDenied, place, "refused as unsafe",
                           path.string() + " " + why);
}

Status checkPrivate(const char* place, const fs::path& path, Kind kind) {
    struct stat st {};
    // A folder may be reached through a link the user made; what counts is the folder itself.
    // A file is taken only as itself.
    const int rc = kind == Kind::Folder ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) {
        const int error = errno;
        return Status::failure(error == ENOENT ? kErrorFileNotFound : kErrorAccessDenied, place,
                               "cannot check", path.string() + ": " + std::strerror(error));
    }
    if (kind == Kind::Folder && !S_ISDIR(st.st_mode)) return unsafe(place, path, "is not a folder");
    if (kind == Kind::File && S_ISLNK(st.st_mode)) {
        return unsafe(place, path, "is a symbolic link");
    }
    if (kind == Kind::File && !S_ISREG(st.st_mode)) {
        return unsafe(place, path, "is not a regular file");
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        return unsafe(place, path,
                      "belongs to user " + std::to_string(st.st_uid) + ", not to you or root");
    }
    if (st.st_mode & S_IWOTH) return unsafe(place, path, "is writable by others");
    if (st.st_mode & S_IWGRP) return unsafe(place, path, "is writable by its group");
    return {};
}

}  // namespace

Status checkPrivateFolder(const fs::path& folder) {
    return checkPrivate("checkPrivateFolder", folder, Kind::Folder);
}

Status checkPrivateFile(const fs::path& file) {
    return checkPrivate("checkPrivateFile", file, Kind::File);
}

}  // namespace vem::platform::host
