#include "store/DataFolder.h"

#include "store/TextFiles.h"

namespace tt::store {

DataFolder::DataFolder(std::filesystem::path programFolder) : program_(std::move(programFolder)) {}

Status DataFolder::EnsureFolders() const {
    for (const auto& folder : {Data(), Players(), Setup()}) {
        Status s = CreateFolder(folder);
        if (!s) return s;
    }
    return Status::Ok();
}

}  // namespace tt::store
