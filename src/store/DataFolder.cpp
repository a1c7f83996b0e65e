#include "store/DataFolder.h"

#include "store/TextFiles.h"

namespace tt::store {

DataFolder::DataFolder(std::filesystem::path programFolder) : program_(std::move(programFolder)), data_(program_ / "Data") {}

DataFolder::DataFolder(std::filesystem::path programFolder, std::filesystem::path dataFolder)
    : program_(std::move(programFolder)), data_(std::move(dataFolder)) {}

Status DataFolder::EnsureFolders() const {
    for (const auto& folder : {Data(), Players(), Setup()}) {
        Status s = CreateFolder(folder);
        if (!s) return s;
    }
    return Status::Ok();
}

}  // namespace tt::store
