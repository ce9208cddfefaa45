// Driver registrations: checked against the driver directory, stored with bare file names and
// answered with full paths.
#include "spooler/driver_table.h"

#include <system_error>

#include "platform/text.h"
#include "spooler/driver_library.h"

namespace vem::platform::host {

namespace fs = std::filesystem;

namespace {

// The file name part of a Windows or Linux path.
std::u16string_view bareName(std::u16string_view path) {
    // Both separators count, so "C:\drv\vemrend6.dll" and "/tmp/vemrend6.dll" both give
    // "vemrend6.dll". A path that ends in a separator gives an empty name.
    const auto slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Any directory the caller named is dropped: the file is looked up only in the environment's
// driver directory, and its bare name is returned in `name`.
Status checkDriverFile(const fs::path& directory, std::u16string_view path, std::string& name) {
    const std::u16string_view bare = bareName(path);
    if (Status s = checkName(bare, "driver file name"); !s.ok()) return s;
    name = toAnsi(bare);
    // The converted name is checked again because a bare UTF-16 name can still be "." or "..", and
    // isBareFileName refuses both.
    if (!isBareFileName(name)) {
        return Status::failure(kErrorInvalidParameter, __func__, "driver",
                               "bad file name " + toAnsi(path));
    }
    std::error_code ec;
    // With an error code, is_regular_file does not throw; an error, or a directory, counts as a
    // file that is not found.
    if (!fs::is_regular_file(directory / name, ec)) {
        return Status::failure(kErrorFileNotFound, __func__, "driver",
                               name + " is not in " + directory.string());
    }
    return {};
}

// The dependent files as one blob: UTF-8 names, each ended by a NUL.
std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    // Each name keeps its NUL, so {"a.dll", "b.dat"} becomes "a.dll\0b.dat\0" and an empty list
    // becomes an empty blob.
    for (const std::string& n : names) joined += n + '\0';
    return joined;
}

// A stored file name as the full path in the driver directory. The store is outside input too:
// a name that is not a bare file name (a planted "../../x.so") is refused, never followed.
Status fullPath(const fs::path& directory, const std::string& name, std::u16string& path) {
    path.clear();
    // An empty stored name, as for a driver without a help file, gives an empty path instead of
    // the directory.
    if (name.empty()) return {};
    if (!isBareFileName(name)) {
        return Status::failure(kErrorInvalidData, "findDriver", "driver",
                               "the store names the file " + name +
                                   ", which is not a bare file name in " + directory.string());
    }
    path = fromAnsi((directory / name).string());
    return {};
}

Status fullPaths(const fs::path& directory, const std::string& joined,
                 std::vector<std::u16string>& paths) {
    paths.clear();
    std::size_t start = 0;
    // Only the text up to the last NUL is read, and a trailing piece without a NUL is dropped. The
    // first bad name stops the split and its failure is returned, with `paths` holding the names
    // found before it.
    for (std::size_t end; (end = joined.find('\0', start)) != std::string::npos; start = end + 1) {
        std::u16string path;
        if (Status s = fullPath(directory, joined.substr(start, end - start), path); !s.ok()) {
            return s;
        }
        paths.push_back(std::move(path));
    }
    return {};
}

}  // namespace

Status registerDriver(Store& store, const DriverInfo& driver) {
    // Every check runs before anything is written, so a failed registration leaves the store
    // unchanged.
    if (Status s = checkName(driver.name, "driver name"); !s.ok()) return s;
    const auto environment = findEnvironment(driver.environment);
    if (!environment) {
        return Status::failure(kErrorInvalidEnvironment, __func__, "driver",
                               "unknown environment " + toAnsi(driver.environment));
    }
    // The files are looked up under the folder of the resolved environment, not under the folders
    // named in the given paths.
    const fs::path directory = driverDirectory(store.root(), *environment);
    std::string files[3];
    const std::u16string_view required[3] = {driver.driverPath, driver.dataFile, driver.configFile};
    for (int i = 0; i < 3; ++i) {
        if (Status s = checkDriverFile(directory, required[i], files[i]); !s.ok()) return s;
    }
    // The help file is optional; when none is given it is stored as an empty name.
    std::string help;
    if (!driver.helpFile.empty()) {
        if (Status s = checkDriverFile(directory, driver.helpFile, help); !s.ok()) return s;
    }
    std::vector<std::string> dependents(driver.dependentFiles.size());
    for (std::size_t i = 0; i < dependents.size(); ++i) {
        Status s = checkDriverFile(directory, driver.dependentFiles[i], dependents[i]);
        if (!s.ok()) return s;
    }
    const std::string name = toAnsi(driver.name);
    // The table's own spelling of the environment is what gets stored, so "windows x64" is
    // registered as "Windows x64".
    const std::string environmentName = toAnsi(environment->name);
    const std::string dependentBlob = joinNames(dependents);
    const std::string dataType = toAnsi(driver.defaultDataType);
    // ON CONFLICT on (name, environment) makes a second registration for the same environment
    // replace the files and the data type instead of adding a row.
    return store.transaction([&] {
        return store.run(
            "INSERT INTO drivers(name, environment, driver_file, data_file, config_file, "
            "help_file, dependent_files, default_data_type) VALUES(?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT(name, environment) DO UPDATE SET driver_file = excluded.driver_file, "
            "data_file = excluded.data_file, config_file = excluded.config_file, "
            "help_file = excluded.help_file, dependent_files = excluded.dependent_files, "
            "default_data_type = excluded.default_data_type",
            {name, environmentName, files[0], files[1], files[2], help,
             std::span(reinterpret_cast<const uint8_t*>(dependentBlob.data()),
                       dependentBlob.size()),
             dataType});
    });
}

Status findDriver(Store& store, std::u16string_view name, std::optional<DriverInfo>& driver) {
    driver.reset();
    // Ordering by environment = host, descending, puts this host's registration first. Among equal
    // rows the lowest id wins, and LIMIT 1 keeps a single row.
    const std::string hostName = toAnsi(hostEnvironment().name);
    Status checked;
    Status s = store.run(
        "SELECT environment, driver_file, data_file, config_file, help_file, dependent_files, "
        "default_data_type, name FROM drivers WHERE name = ? "
        "ORDER BY environment = ? DESC, id LIMIT 1",
        {toAnsi(name), hostName}, [&](const Row& row) {
            DriverInfo info;
            info.environment = fromAnsi(row.text(0));
            const auto environment = findEnvironment(info.environment);
            // The row is skipped and `checked` stays OK, so findDriver succeeds but returns no
            // driver.
            if (!environment) return;  // a registration no host can use
            const fs::path directory = driverDirectory(store.root(), *environment);
            info.name = fromAnsi(row.text(7));
            const std::vector<uint8_t> blob = row.blob(5);
            // Each stored name is checked in turn and the first failure stops the rest; `driver`
            // is set only when every check passes.
            checked = fullPath(directory, row.text(1), info.driverPath);
            if (checked.ok()) checked = fullPath(directory, row.text(2), info.dataFile);
            if (checked.ok()) checked = fullPath(directory, row.text(3), info.configFile);
            if (checked.ok()) checked = fullPath(directory, row.text(4), info.helpFile);
            if (checked.ok()) {
                checked = fullPaths(directory, std::string(blob.begin(), blob.end()),
                                    info.dependentFiles);
            }
            info.defaultDataType = fromAnsi(row.text(6));
            if (checked.ok()) driver = std::move(info);
        });
    // An error from the store is returned first; otherwise the result of checking the stored names
    // is returned.
    return s.ok() ? checked : s;
}

}  // namespace vem::platform::host
