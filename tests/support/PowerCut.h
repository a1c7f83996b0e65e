#pragma once
// A model of what a disk holds after a power cut, for tests.
//
// While it watches a folder, every step the store takes (through its failure
// hook, which this never fails) first records the folder as a disk would hold
// it were the power cut at that moment, then notes what the step makes
// durable:
//   - a file's bytes are on disk once the file was flushed; bytes written
//     since may be lost (all of them, or the later part of them);
//   - a folder's names are on disk once the folder was flushed: a file
//     created, renamed or removed since keeps its name as the last flush of
//     its folder saw it (a rename not yet flushed leaves the old file under
//     the name, a new file or folder not yet flushed is gone).
// Each cut is kept in three forms: every byte not flushed lost, the later
// half of every unflushed append lost (a torn line), and every byte written
// kept with only the folders' unflushed names lost.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/FaultHook.h"
#include "support/TempFolder.h"

namespace tt::testing_support {

// A folder's files (path relative to it, with their bytes) and its folders.
struct DiskImage {
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    friend bool operator==(const DiskImage&, const DiskImage&) = default;

    // Puts the image at `root` (which must not exist). Every file gets the
    // same modification time, so nothing is taken as older than it is.
    void WriteTo(const std::filesystem::path& root) const {
        namespace fs = std::filesystem;
        fs::create_directories(root);
        for (const auto& f : folders) fs::create_directories(root / f);
        for (const auto& [path, bytes] : files) WriteBytes(root / path, bytes);
        const auto when = fs::file_time_type::clock::now();
        for (const auto& [path, bytes] : files) fs::last_write_time(root / path, when);
    }
};

class PowerCutDisk {
public:
    enum class Loss { Unflushed, TornAppend, NamesOnly };
    struct Cut {
        std::size_t step = 0;  // the steps done before the cut
        Loss loss = Loss::Unflushed;
        DiskImage image;
    };

    // Everything under `root` now is taken to be on disk.
    explicit PowerCutDisk(std::filesystem::path root) : root_(std::move(root)) {
        Scan();
        for (const auto& [folder, names] : live_) durableNames_[folder] = names;
        for (auto& [id, node] : nodes_) node.durable = node.live;
    }

    // Watches every step of the store while it lives; each call of the hook
    // records a cut before its step.
    FaultHook Watch() {
        return FaultHook([this](store::FileStep step, const std::filesystem::path& path) {
            Before(step, path);
            return 0;
        });
    }

    // Records the cut after the last step (the change done).
    void CutNow() { Record(); }

    // The cuts in the order of the steps, each unlike the one before it of its kind.
    const std::vector<Cut>& Cuts() const { return cuts_; }
    std::size_t Steps() const { return steps_; }

private:
    struct Name {
        bool folder = false;
        int node = 0;  // for a file
        friend bool operator==(const Name&, const Name&) = default;
    };
    struct Node {
        std::string durable, live;
    };
    using Names = std::map<std::string, Name>;

    void Before(store::FileStep step, const std::filesystem::path& path) {
        Record();
        ++steps_;
        if (step == store::FileStep::FlushFile) {
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && inoToNode_.contains(st.st_ino)) {
                Node& n = nodes_[inoToNode_[st.st_ino]];
                n.durable = n.live;
            }
        } else if (step == store::FileStep::FlushFolder) {
            const std::string folder = Relative(path);
            durableNames_[folder] = live_[folder];
        }
    }

    std::string Relative(const std::filesystem::path& path) const {
        namespace fs = std::filesystem;
        std::string rel = fs::relative(fs::weakly_canonical(path), fs::weakly_canonical(root_)).generic_string();
        return rel == "." ? std::string() : rel;
    }

    // The folder as it is now: each folder's names, each file's bytes. A file
    // seen for the first time is a new node; a node no longer under any name
    // keeps its bytes but is let go of its inode number, which a later file
    // may be given.
    void Scan() {
        namespace fs = std::filesystem;
        live_.clear();
        std::map<ino_t, int> seen;
        std::vector<std::string> todo{""};
        while (!todo.empty()) {
            const std::string folder = todo.back();
            todo.pop_back();
            Names& names = live_[folder];
            for (const auto& e : fs::directory_iterator(root_ / folder)) {
                const std::string name = e.path().filename().string();
                const std::string rel = folder.empty() ? name : folder + "/" + name;
                if (e.is_directory()) {
                    names[name] = Name{true, 0};
                    todo.push_back(rel);
                    continue;
                }
                struct stat st {};
                if (::lstat(e.path().c_str(), &st) != 0) continue;
                auto known = inoToNode_.find(st.st_ino);
                const int id = known != inoToNode_.end() ? known->second : nextNode_++;
                seen[st.st_ino] = id;
                nodes_[id].live = ReadBytes(e.path());
                names[name] = Name{false, id};
            }
        }
        inoToNode_ = std::move(seen);
    }

    std::string Bytes(const Node& n, Loss loss) const {
        switch (loss) {
            case Loss::Unflushed:
                return n.durable;
            case Loss::TornAppend:
                if (n.live.size() > n.durable.size() && n.live.starts_with(n.durable))
                    return n.live.substr(0, n.durable.size() + (n.live.size() - n.durable.size()) / 2);
                return n.durable;
            case Loss::NamesOnly:
                return n.live;
        }
        return n.durable;
    }

    DiskImage Image(Loss loss) const {
        DiskImage image;
        std::vector<std::string> todo{""};
        while (!todo.empty()) {
            const std::string folder = todo.back();
            todo.pop_back();
            auto names = durableNames_.find(folder);
            if (names == durableNames_.end()) continue;  // made, but its names never flushed
            for (const auto& [name, what] : names->second) {
                const std::string rel = folder.empty() ? name : folder + "/" + name;
                if (what.folder) {
                    image.folders.insert(rel);
                    todo.push_back(rel);
                } else {
                    image.files[rel] = Bytes(nodes_.at(what.node), loss);
                }
            }
        }
        return image;
    }

    void Record() {
        Scan();
        const DiskImage unflushed = Image(Loss::Unflushed);
        for (Loss loss : {Loss::Unflushed, Loss::TornAppend, Loss::NamesOnly}) {
            DiskImage image = loss == Loss::Unflushed ? unflushed : Image(loss);
            // A cut that holds what the one before it of its kind held, or
            // what the cut losing every unflushed byte holds, is that cut.
            bool same = loss != Loss::Unflushed && image == unflushed;
            for (auto c = cuts_.rbegin(); c != cuts_.rend() && !same; ++c)
                if (c->loss == loss) {
                    same = c->image == image;
                    break;
                }
            if (!same) cuts_.push_back(Cut{steps_, loss, std::move(image)});
        }
    }

    std::filesystem::path root_;
    std::map<std::string, Names> live_, durableNames_;
    std::map<int, Node> nodes_;
    std::map<ino_t, int> inoToNode_;
    int nextNode_ = 1;
    std::size_t steps_ = 0;
    std::vector<Cut> cuts_;
};

}  // namespace tt::testing_support
