// Any bytes as a setup list: reading it must never crash, and adding a name
// must leave a whole list that holds every old entry and the name once. A list
// the program calls damaged may be refused instead, but then it is left
// byte for byte as it was.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "store/SetupLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto root = tt::fuzz::FreshProgramFolder();
    static const tt::store::DataFolder folder(root);
    static const bool ready = folder.EnsureFolders().ok();
    if (!ready) tt::fuzz::Fail("cannot create the data folder");

    const auto path = folder.SetupFile("Lista");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) tt::fuzz::Fail("cannot write the list");
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    auto before = tt::store::ReadEntries(folder, tt::store::SetupList::Player1Names);
    if (!before.ok()) tt::fuzz::Fail("a list that exists could not be read");
    const std::string name = "Fuzzy";
    const bool damaged = !tt::store::CheckList(folder, tt::store::SetupList::Player1Names).ok();
    if (!tt::store::AddEntry(folder, tt::store::SetupList::Player1Names, name).ok()) {
        if (!damaged) tt::fuzz::Fail("adding to a sound list failed");
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) tt::fuzz::Fail("a refused list is gone");
        std::string kept(size + 1, '\0');
        const std::size_t read = std::fread(kept.data(), 1, kept.size(), f);
        std::fclose(f);
        if (read != size || (size != 0 && std::memcmp(kept.data(), data, size) != 0)) tt::fuzz::Fail("a refused list was changed");
        return 0;
    }
    auto after = tt::store::ReadEntries(folder, tt::store::SetupList::Player1Names);
    if (!after.ok()) tt::fuzz::Fail("the list could not be read back");
    std::vector<std::string> expected = *before;
    const bool wasListed = std::find(expected.begin(), expected.end(), name) != expected.end();
    if (!wasListed) expected.push_back(name);
    if (*after != expected) tt::fuzz::Fail("old entries were lost or changed");
    if (wasListed) return 0;  // a list that already holds the name is left as it is
    auto raw = tt::store::ReadLines(path);
    if (!raw.ok() || raw->size() < 2 || (*raw)[raw->size() - 1] != "0" || (*raw)[raw->size() - 2] != "0")
        tt::fuzz::Fail("the list does not end with its two 0 lines");
    return 0;
}
