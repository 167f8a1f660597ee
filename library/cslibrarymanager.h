// The device-library catalogue: brands, device types, model records and the
// control libraries. Minimal until the catalogue lands: it holds nothing yet;
// the control-system project record keeps pointers to catalogues and deletes
// them.
#pragma once

class CSLibraryManager {
public:
    CSLibraryManager() = default;
    ~CSLibraryManager() = default;
    CSLibraryManager(const CSLibraryManager&) = delete;
    CSLibraryManager& operator=(const CSLibraryManager&) = delete;
};
