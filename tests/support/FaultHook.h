#pragma once
// Sets the store's failure hook for as long as it lives.

#include "store/DurableFile.h"

namespace tt::testing_support {

class FaultHook {
public:
    explicit FaultHook(store::FaultFunction fault) { store::SetFaultForTesting(std::move(fault)); }
    ~FaultHook() { store::SetFaultForTesting(nullptr); }
    FaultHook(const FaultHook&) = delete;
    FaultHook& operator=(const FaultHook&) = delete;
};

}  // namespace tt::testing_support
