// A job printed by the host engine inside the server: the documents go through the driver's
// entry points as vemprint sends them, to the port of the job's printer in the host print system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vem::printerapp {

struct EngineJob {
    std::filesystem::path root;         // the host print system
    std::string printer;                // its printer
    std::vector<std::string> settings;  // "FIELD=VALUE", as vemprint's --set takes them
    // Bits of the record's option flags to set and to clear, the others as the printer has them.
    uint32_t setOptionFlags = 0;
    uint32_t clearOptionFlags = 0;
    std::string title;
    std::vector<std::filesystem::path> documents;
    // Asked between pages; true stops the job.
    bool (*cancelled)(void* context) = nullptr;
    void* context = nullptr;
};

// Prints the job; false, with `error` saying why, when it did not reach the port.
bool printWithEngine(const EngineJob& job, std::string& error);

}  // namespace vem::printerapp
